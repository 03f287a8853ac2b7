// The keys of a case and the reading defaults of the window's load.
#include "cases/storedcase.h"

#include "board/celltext.h"
#include "toolkit/inifile.h"

#include <algorithm>
#include <array>

namespace {
const QString kTitle = QStringLiteral("Title");
const QString kStarcount = QStringLiteral("Starcount");
const QString kCells = QStringLiteral("Cells");
constexpr int kMinStars = 1;
constexpr int kMaxStars = 10;

// The cell of the letter at `pos`: one shared text for each ASCII letter, as nearly every case
// has, so that a board of 100 cells costs no allocation a cell.
QString cellText(const QString& text, qsizetype pos, qsizetype length)
{
    static const std::array<QString, 128> ascii = [] {
        std::array<QString, 128> t;
        for (char16_t c = 0; c < 128; ++c)
            t[c] = QString(QChar(c));
        return t;
    }();
    if (length == 1 && text.at(pos).unicode() < ascii.size())
        return ascii[text.at(pos).unicode()];
    return text.mid(pos, length);
}
} // namespace

StoredCase ReadStoredCase(toolkit::IniFile& ini, const QString& name)
{
    StoredCase stored;
    stored.Title = ini.ReadString(name, kTitle, QStringLiteral("Unnamed"));
    // Sizes beyond what the board supports are brought into range; the cells are then read
    // with the N the board really gets.
    stored.StarCount = std::clamp(ini.ReadInteger(name, kStarcount, 6), kMinStars, kMaxStars);
    const int cells = stored.StarCount * stored.StarCount;
    const QString text = ini.ReadString(name, kCells, QString());
    // A short "Cells" leaves the rest of the board unpainted, as a missing one does.
    qsizetype pos = 0;
    stored.Cells.reserve(cells);
    for (int k = 0; k < cells; ++k) {
        const qsizetype length = LetterLength(text, pos);
        stored.Cells << (length > 0 ? cellText(text, pos, length) : QStringLiteral(" "));
        pos += length;
    }
    return stored;
}

void WriteStoredCase(toolkit::IniFile& ini, const QString& name, const StoredCase& stored)
{
    ini.WriteString(name, kTitle, stored.Title);
    ini.WriteInteger(name, kStarcount, stored.StarCount);
    ini.WriteString(name, kCells, stored.Cells.join(QString()));
}
