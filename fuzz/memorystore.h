// The case file held in memory for the fuzzers, in IniFile's store: no disk traffic per input.
#pragma once

#include "inifile/inifile.h"

class MemoryStore : public inifile::IniFile::Store
{
  public:
    bool exists = false;
    QByteArray bytes;

    inifile::IniFile::FileBytes Read(const QString&) override
    {
        if (!exists)
            return {};
        if (bytes.size() > inifile::IniFile::kMaxFileBytes)
            return {inifile::IniFile::FileState::TooLarge, {}};
        return {inifile::IniFile::FileState::Read, bytes};
    }
    void Write(const QString&, const QByteArray& stored) override
    {
        exists = true;
        bytes = stored;
    }
};
