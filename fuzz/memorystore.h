// The case file held in memory for the fuzzers, in IniFile's store: no disk traffic per input.
#pragma once

#include "inifile/inifile.h"

class MemoryStore : public toolkit::IniFile::Store
{
  public:
    bool exists = false;
    QByteArray bytes;

    toolkit::IniFile::FileBytes Read(const QString&) override
    {
        if (!exists)
            return {};
        if (bytes.size() > toolkit::IniFile::kMaxFileBytes)
            return {toolkit::IniFile::FileState::TooLarge, {}};
        return {toolkit::IniFile::FileState::Read, bytes};
    }
    void Write(const QString&, const QByteArray& stored) override
    {
        exists = true;
        bytes = stored;
    }
};
