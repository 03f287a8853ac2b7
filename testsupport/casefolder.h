// A temporary folder that stands in for the executable's folder, with its own case file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class CaseFolder
{
  public:
    // Points the program's executable path into the folder; `ini` becomes Morvane.ini there
    // unless it is null (no case file).
    explicit CaseFolder(const QByteArray& ini = QByteArray());
    ~CaseFolder();

    QString Path() const { return m_dir.path(); }
    QString CaseFile() const { return m_dir.path() + QStringLiteral("/Morvane.ini"); }
    QByteArray Read() const;
    void Write(const QByteArray& ini) const;

  private:
    QTemporaryDir m_dir;
};

// INI text from lines: each line gets CRLF, as the program writes them.
QByteArray IniLines(const QStringList& lines);
