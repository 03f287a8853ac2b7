// The case book: the window's, morvane-cases' and the fuzzers' one way into the case file.
#include "casestore/casebook.h"

#include "casestore/celltext.h"

namespace casestore {

CaseBook::CaseBook(const QString& path, inifile::IniFile::Access access)
    : m_ini(std::make_unique<inifile::IniFile>(path, access))
{
}

QStringList CaseBook::ListedCases()
{
    QStringList names;
    m_ini->ReadSections(names);
    return names;
}

QStringList CaseBook::EveryCase()
{
    QStringList names;
    m_ini->ReadEverySection(names);
    return names;
}

StoredCase CaseBook::Read(const QString& name)
{
    return ReadStoredCase(*m_ini, name);
}

QStringList CaseBook::Damage(const QString& name, const StoredCase& stored)
{
    return StoredCaseDamage(*m_ini, name, stored);
}

void CaseBook::Save(const QString& name, const StoredCase& stored)
{
    // The layer refuses what would not read back, such as a title from a damaged file that
    // grows past the value buffer as stored, or what the file's character set cannot hold;
    // UpdateFile then stores nothing and raises with the reason.
    WriteStoredCase(*m_ini, name, stored);
    m_ini->UpdateFile();
    // Questions after the save read the stored file afresh, without the lock, which the save
    // has let go.
    m_ini = std::make_unique<inifile::IniFile>(m_ini->FileName(), inifile::IniFile::Access::Read);
    m_folded.reset();
}

bool CaseBook::SameName(const QString& a, const QString& b)
{
    const inifile::TextEncoding encoding = m_ini->Encoding();
    return inifile::FoldCase(a, encoding) == inifile::FoldCase(b, encoding);
}

std::optional<QString> CaseBook::Find(const QString& wanted)
{
    const inifile::TextEncoding encoding = m_ini->Encoding();
    const QString folded = inifile::FoldCase(wanted, encoding);
    for (const QString& name : EveryCase())
        if (inifile::FoldCase(name, encoding) == folded)
            return name;
    return std::nullopt;
}

bool CaseBook::Holds(const QString& name)
{
    const inifile::TextEncoding encoding = m_ini->Encoding();
    if (!m_folded) {
        m_folded.emplace();
        for (const QString& existing : EveryCase())
            m_folded->insert(inifile::FoldCase(existing, encoding));
    }
    return m_folded->contains(inifile::FoldCase(name, encoding));
}

QString CaseBook::FreeName(const QString& base)
{
    for (int k = 1;; ++k) {
        const QString candidate = k == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(k);
        if (!Holds(candidate))
            return candidate;
    }
}

inifile::TextEncoding CaseBook::Encoding()
{
    return m_ini->Encoding();
}

QByteArray CaseBook::SectionText(const QString& name, const StoredCase& stored)
{
    return StoredCaseSection(name, stored);
}

engine::Board CaseBook::BoardOf(const StoredCase& stored)
{
    std::u32string letters;
    for (const QString& letter : stored.Cells)
        letters += CellCodePoint(letter);
    engine::Board board = engine::ParseBoard(stored.StarCount, letters).board;
    board.SetStarsPerUnit(stored.StarsPerUnit);
    return board;
}

} // namespace casestore
