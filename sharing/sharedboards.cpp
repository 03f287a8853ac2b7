// The sentences of the format problems, and read boards as cases.
#include "sharing/sharedboards.h"

using casestore::StoredCase;

namespace sharing {

namespace {

QString side(std::int64_t cols, std::int64_t rows)
{
    return QStringLiteral("%1 x %2").arg(cols).arg(rows);
}

QString pieces(std::int64_t count)
{
    static const char* const words[] = {"no",  "one",   "two",   "three", "four", "five",
                                        "six", "seven", "eight", "nine",  "ten"};
    return count >= 0 && count <= 10 ? QString::fromLatin1(words[count]) : QString::number(count);
}

// "1 cell state", "6 cell states".
QString counted(std::int64_t count, const QString& one)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(one).arg(count == 1 ? "" : "s");
}

// What is damaged, after "This puzz.link link is damaged: " or "This pzprv3 file is damaged: ".
QString malformedText(const engine::FormatProblem& p)
{
    const QString what = QString::fromStdString(p.text);
    switch (p.malformed) {
    case engine::Malformed::LinkParts:
        return QStringLiteral("after \"starbattle\" it should hold the columns, the rows, the "
                              "stars and the borders, between slashes");
    case engine::Malformed::LinkNumber:
        return QStringLiteral("its columns, rows and stars should be plain numbers of at most "
                              "%1 digits")
            .arg(engine::kLongestNumber);
    case engine::Malformed::LinkBorderCount:
        return QStringLiteral("its borders should be %1 characters long, not %2")
            .arg(p.expected)
            .arg(p.number);
    case engine::Malformed::LinkBorderDigit:
        return QStringLiteral("\"%1\" in its borders is none of 0-9 and a-v").arg(what);
    case engine::Malformed::LinkEscape:
        return QStringLiteral("a \"%\" in it is not followed by two hexadecimal digits");
    case engine::Malformed::Pzprv3Type:
        return QStringLiteral("line 2 should name the puzzle type");
    case engine::Malformed::Pzprv3Ended:
        return QStringLiteral("it ends before line %1").arg(p.line);
    case engine::Malformed::Pzprv3Number: {
        static const char* const names[] = {"rows", "columns", "stars"};
        const int k = p.line - 3;
        return QStringLiteral("line %1 should be the number of %2, in at most %3 digits")
            .arg(p.line)
            .arg(QString::fromLatin1(k >= 0 && k < 3 ? names[k] : "cells"))
            .arg(engine::kLongestNumber);
    }
    case engine::Malformed::Pzprv3Sections:
        return QStringLiteral("line %1 should hold %2")
            .arg(p.line)
            .arg(counted(p.expected, QStringLiteral("section number")));
    case engine::Malformed::Pzprv3States:
        return QStringLiteral("line %1 should hold %2, each # (a star), + (a cross) or . (neither)")
            .arg(p.line)
            .arg(counted(p.expected, QStringLiteral("cell state")));
    case engine::Malformed::None:
        break;
    }
    return QStringLiteral("it cannot be read");
}

QString sentence(const engine::FormatProblem& p)
{
    switch (p.error) {
    case engine::FormatError::None:
        return {};
    case engine::FormatError::Unrecognised:
        return QStringLiteral("This is neither a puzz.link link nor a pzprv3 file");
    case engine::FormatError::OtherPuzzle:
        return QStringLiteral("This is a \"%1\" puzzle; Morvane opens star battle boards only")
            .arg(QString::fromStdString(p.text));
    case engine::FormatError::Malformed: {
        const bool link = p.format == engine::BoardFormat::Link;
        return (link ? QStringLiteral("This puzz.link link is damaged: ")
                     : QStringLiteral("This pzprv3 file is damaged: ")) +
               malformedText(p);
    }
    case engine::FormatError::StarCount:
        if (p.expected > 1)
            return QStringLiteral("Morvane places 1 to %1 stars per row, column and section; "
                                  "this board has %2 %3 per row, column and section")
                .arg(p.expected)
                .arg(p.number)
                .arg(p.number == 1 ? QStringLiteral("star") : QStringLiteral("stars"));
        return QStringLiteral("Morvane places one star per row, column and section; this board "
                              "has %1 %2 per row, column and section")
            .arg(p.number)
            .arg(p.number == 1 ? QStringLiteral("star") : QStringLiteral("stars"));
    case engine::FormatError::NotSquare:
        return QStringLiteral("This board is %1 (columns x rows); Morvane's boards are square")
            .arg(side(p.cols, p.rows));
    case engine::FormatError::SideOutOfRange:
        return QStringLiteral("This board is %1; Morvane's boards are 1 x 1 to %2")
            .arg(side(p.cols, p.rows))
            .arg(side(p.expected > 0 ? p.expected : engine::kMaxSide,
                      p.expected > 0 ? p.expected : engine::kMaxSide));
    case engine::FormatError::SectionCount:
        return QStringLiteral("This board has %1 %2; a %3 board needs %4")
            .arg(p.number)
            .arg(p.number == 1 ? QStringLiteral("section") : QStringLiteral("sections"))
            .arg(side(p.cols, p.rows))
            .arg(p.cols);
    case engine::FormatError::SectionInPieces:
        return QStringLiteral("Section %1 is in %2 pieces; %3 can only hold connected sections")
            .arg(p.section < engine::kLetters ? QChar('A' + p.section) : QChar('?'))
            .arg(pieces(p.number))
            .arg(p.format == engine::BoardFormat::Link ? QStringLiteral("a link")
                                                       : QStringLiteral("a pzprv3 file"));
    }
    return QStringLiteral("This text cannot be read");
}

} // namespace

QString FormatProblemText(const engine::FormatProblem& p)
{
    // Every refusal is one sentence with its full stop, whatever it quotes.
    const QString text = sentence(p);
    return text.isEmpty() ? text : text + QLatin1Char('.');
}

StoredCase CaseOfBoard(const engine::Board& board, const QString& title)
{
    StoredCase stored;
    stored.Title = title;
    stored.StarCount = board.Side();
    stored.StarsPerUnit = board.StarsPerUnit();
    for (const char letter : engine::Letters(board))
        stored.Cells << QString(QLatin1Char(letter));
    return stored;
}

QString ImportedTitle(engine::BoardFormat format)
{
    return format == engine::BoardFormat::Link ? QStringLiteral("Imported from puzz.link")
                                               : QStringLiteral("Imported from a pzprv3 file");
}

} // namespace sharing
