// The sentences of the format problems, and the titles of read boards.
#include "sharing/boardtexts.h"

namespace sharing {

namespace {

using std::to_string;

std::string side(std::int64_t cols, std::int64_t rows)
{
    return to_string(cols) + " x " + to_string(rows);
}

std::string pieces(std::int64_t count)
{
    static const char* const words[] = {"no",  "one",   "two",   "three", "four", "five",
                                        "six", "seven", "eight", "nine",  "ten"};
    return count >= 0 && count <= 10 ? words[count] : to_string(count);
}

// "1 cell state", "6 cell states".
std::string counted(std::int64_t count, const std::string& one)
{
    return to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// What is damaged, after "This puzz.link link is damaged: " or "This pzprv3 file is damaged: ".
std::string malformedText(const engine::FormatProblem& p)
{
    switch (p.malformed) {
    case engine::Malformed::LinkParts:
        return "after \"starbattle\" it should hold the columns, the rows, the stars and the "
               "borders, between slashes";
    case engine::Malformed::LinkNumber:
        return "its columns, rows and stars should be plain numbers of at most " +
               to_string(engine::kLongestNumber) + " digits";
    case engine::Malformed::LinkBorderCount:
        return "its borders should be " + to_string(p.expected) + " characters long, not " +
               to_string(p.number);
    case engine::Malformed::LinkBorderDigit:
        return "\"" + p.text + "\" in its borders is none of 0-9 and a-v";
    case engine::Malformed::LinkEscape:
        return "a \"%\" in it is not followed by two hexadecimal digits";
    case engine::Malformed::Pzprv3Type:
        return "line 2 should name the puzzle type";
    case engine::Malformed::Pzprv3Ended:
        return "it ends before line " + to_string(p.line);
    case engine::Malformed::Pzprv3Number: {
        static const char* const names[] = {"rows", "columns", "stars"};
        const int k = p.line - 3;
        return "line " + to_string(p.line) + " should be the number of " +
               (k >= 0 && k < 3 ? names[k] : "cells") + ", in at most " +
               to_string(engine::kLongestNumber) + " digits";
    }
    case engine::Malformed::Pzprv3Sections:
        return "line " + to_string(p.line) + " should hold " +
               counted(p.expected, "section number");
    case engine::Malformed::Pzprv3States:
        return "line " + to_string(p.line) + " should hold " + counted(p.expected, "cell state") +
               ", each # (a star), + (a cross) or . (neither)";
    case engine::Malformed::None:
        break;
    }
    return "it cannot be read";
}

std::string starsWord(std::int64_t number)
{
    return number == 1 ? "star" : "stars";
}

std::string sentence(const engine::FormatProblem& p)
{
    switch (p.error) {
    case engine::FormatError::None:
        return {};
    case engine::FormatError::Unrecognised:
        return "This is neither a puzz.link link nor a pzprv3 file";
    case engine::FormatError::OtherPuzzle:
        return "This is a \"" + p.text + "\" puzzle; Morvane opens star battle boards only";
    case engine::FormatError::Malformed: {
        const bool link = p.format == engine::BoardFormat::Link;
        return (link ? "This puzz.link link is damaged: " : "This pzprv3 file is damaged: ") +
               malformedText(p);
    }
    case engine::FormatError::StarCount:
        if (p.expected > 1)
            return "Morvane places 1 to " + to_string(p.expected) +
                   " stars per row, column and section; this board has " + to_string(p.number) +
                   " " + starsWord(p.number) + " per row, column and section";
        return "Morvane places one star per row, column and section; this board has " +
               to_string(p.number) + " " + starsWord(p.number) + " per row, column and section";
    case engine::FormatError::NotSquare:
        return "This board is " + side(p.cols, p.rows) +
               " (columns x rows); Morvane's boards are square";
    case engine::FormatError::SideOutOfRange: {
        const std::int64_t most = p.expected > 0 ? p.expected : engine::kMaxSide;
        return "This board is " + side(p.cols, p.rows) + "; Morvane's boards are 1 x 1 to " +
               side(most, most);
    }
    case engine::FormatError::SectionCount:
        return "This board has " + to_string(p.number) +
               (p.number == 1 ? " section" : " sections") + "; a " + side(p.cols, p.rows) +
               " board needs " + to_string(p.cols);
    case engine::FormatError::SectionInPieces:
        return "Section " +
               // A board written in a format has N sections.
               engine::SectionLabel(p.section, static_cast<int>(p.cols)) + " is in " +
               pieces(p.number) + " pieces; " +
               (p.format == engine::BoardFormat::Link ? "a link" : "a pzprv3 file") +
               " can only hold connected sections";
    }
    return "This text cannot be read";
}

} // namespace

std::string FormatProblemSentence(const engine::FormatProblem& p)
{
    // Every refusal is one sentence with its full stop, whatever it quotes.
    const std::string text = sentence(p);
    return text.empty() ? text : text + '.';
}

const char* ImportedTitleText(engine::BoardFormat format)
{
    return format == engine::BoardFormat::Link ? "Imported from puzz.link"
                                               : "Imported from a pzprv3 file";
}

} // namespace sharing
