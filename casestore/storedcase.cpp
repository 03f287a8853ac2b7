// The keys of a case and the reading defaults of the window's load.
#include "casestore/storedcase.h"

#include "casestore/celltext.h"
#include "inifile/inidocument.h"
#include "inifile/inifile.h"
#include "inifile/textcodec.h"

#include "engine/board.h"

#include <algorithm>
#include <array>
#include <optional>

namespace casestore {

namespace {
const QString kTitle = QStringLiteral("Title");
const QString kStarcount = QStringLiteral("Starcount");
const QString kCells = QStringLiteral("Cells");
const QString kStarsPerUnit = QStringLiteral("StarsPerUnit");
const QString kUnnamed = QStringLiteral("Unnamed");
constexpr int kDefaultStars = 6;
constexpr int kMinStars = 1;
constexpr int kMaxStars = 10;
// No value holds a line break, so this default says that the key is not there.
const QString kAbsent = QStringLiteral("\n");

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

// The stars per unit a stored value gives a board of side `side`: the value where it is a whole
// number that such a board can hold, else 1.
int starsPerUnitOf(const std::optional<int>& value, int side)
{
    return value && engine::SideHoldsStars(side, *value) ? *value : 1;
}
} // namespace

StoredCase ReadStoredCase(inifile::IniFile& ini, const QString& name)
{
    StoredCase stored;
    stored.Title = ini.ReadString(name, kTitle, kUnnamed);
    // Sizes beyond what the board supports are brought into range; the cells are then read
    // with the N the board really gets.
    stored.StarCount =
        std::clamp(ini.ReadInteger(name, kStarcount, kDefaultStars), kMinStars, kMaxStars);
    stored.StarsPerUnit = starsPerUnitOf(
        inifile::IniFile::ParseInteger(ini.ReadString(name, kStarsPerUnit, QString())),
        stored.StarCount);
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

QStringList StoredCaseDamage(inifile::IniFile& ini, const QString& name, const StoredCase& stored)
{
    QStringList found;
    const int n = stored.StarCount;
    if (ini.ReadString(name, kTitle, kAbsent) == kAbsent)
        found << QStringLiteral("no %1 key").arg(kTitle);
    const QString size = ini.ReadString(name, kStarcount, kAbsent);
    if (size == kAbsent)
        found << QStringLiteral("no %1 key, size read as %2").arg(kStarcount).arg(n);
    else if (const std::optional<int> value = inifile::IniFile::ParseInteger(size); !value)
        found << QStringLiteral("stored size \"%1\" is no number, read as %2").arg(size).arg(n);
    else if (*value != n)
        found << QStringLiteral("stored size %1 read as %2").arg(size).arg(n);

    const QString stars = ini.ReadString(name, kStarsPerUnit, kAbsent);
    if (stars != kAbsent) {
        const std::optional<int> k = inifile::IniFile::ParseInteger(stars);
        if (!k)
            found << QStringLiteral("stored %1 \"%2\" is no number, read as 1")
                         .arg(kStarsPerUnit, stars);
        else if (*k < 1 || *k > engine::kMaxStarsPerUnit)
            found << QStringLiteral("stored %1 %2 read as 1, not 1 to %3")
                         .arg(kStarsPerUnit, stars)
                         .arg(engine::kMaxStarsPerUnit);
        else if (starsPerUnitOf(k, n) != *k)
            found << QStringLiteral("stored %1 %2 read as 1: no %3 \u00D7 %3 board holds %4 stars "
                                    "per unit")
                         .arg(kStarsPerUnit, stars)
                         .arg(n)
                         .arg(*k);
    }

    const QString text = ini.ReadString(name, kCells, kAbsent);
    const int cells = n * n;
    int letters = 0;
    if (text == kAbsent) {
        found << QStringLiteral("no %1 key").arg(kCells);
    } else {
        for (qsizetype pos = 0; pos < text.size(); pos += LetterLength(text, pos))
            ++letters;
        if (letters < cells)
            found << QStringLiteral("%1 of %2 cells missing").arg(cells - letters).arg(cells);
        else if (letters > cells)
            found << QStringLiteral("%1 cells stored for %2, the last %3 left out")
                         .arg(letters)
                         .arg(cells)
                         .arg(letters - cells);
    }
    // Only the stored cells: the blanks that stand in for missing ones are counted above.
    int outside = 0;
    QString first;
    for (int k = 0; k < std::min(letters, cells); ++k) {
        const QString& letter = stored.Cells.at(k);
        if (letter.size() == 1 && letter.at(0) >= QLatin1Char('A') &&
            letter.at(0) <= QLatin1Char('J'))
            continue;
        if (outside++ == 0)
            first = QStringLiteral("\"%1\" at column %2, row %3")
                        .arg(letter)
                        .arg(k / n + 1)
                        .arg(k % n + 1);
    }
    if (outside == 1)
        found << QStringLiteral("a cell outside \"A\" to \"J\": ") + first;
    else if (outside > 1)
        found << QStringLiteral("%1 cells outside \"A\" to \"J\", the first ").arg(outside) + first;
    return found;
}

void WriteStoredCase(inifile::IniFile& ini, const QString& name, const StoredCase& stored)
{
    ini.WriteString(name, kTitle, stored.Title);
    ini.WriteInteger(name, kStarcount, stored.StarCount);
    if (stored.StarsPerUnit > 1)
        ini.WriteInteger(name, kStarsPerUnit, stored.StarsPerUnit);
    else
        ini.DeleteKey(name, kStarsPerUnit);
    ini.WriteString(name, kCells, stored.Cells.join(QString()));
}

QByteArray StoredCaseSection(const QString& name, const StoredCase& stored)
{
    const inifile::TextEncoding utf8Text = inifile::TextEncoding::Utf8;
    inifile::IniDocument doc;
    const std::string section = name.toStdString();
    doc.SetValue(section, kTitle.toStdString(),
                 inifile::Encode(stored.Title, utf8Text).toStdString());
    doc.SetValue(section, kStarcount.toStdString(), std::to_string(stored.StarCount));
    if (stored.StarsPerUnit > 1)
        doc.SetValue(section, kStarsPerUnit.toStdString(), std::to_string(stored.StarsPerUnit));
    doc.SetValue(section, kCells.toStdString(),
                 inifile::Encode(stored.Cells.join(QString()), utf8Text).toStdString());
    return doc.Render();
}

} // namespace casestore
