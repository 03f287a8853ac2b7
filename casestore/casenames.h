// What "SAVE CASE AS..." refuses before it stores anything, as the texts shown to the user. Any
// other tool that stores cases refuses with the same texts.
#pragma once

#include "inifile/textcodec.h"

#include <QString>

namespace casestore {

// Why a case file in `encoding` (IniFile::Encoding) cannot take `name` as a new case name, or
// empty when it can: the name must read back from the file unchanged.
// A refusal quotes the name whole, or its first `quoteAtMost` characters where that is given.
QString CaseNameRefusal(const QString& name, inifile::TextEncoding encoding,
                        qsizetype quoteAtMost = -1);
// Why a case file in `encoding` cannot take `title`, or empty when it can.
QString CaseTitleRefusal(const QString& title, inifile::TextEncoding encoding);

} // namespace casestore
