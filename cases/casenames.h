// What "SAVE CASE AS..." refuses before it stores anything, as the texts shown to the user. Any
// other tool that stores cases refuses with the same texts.
#pragma once

#include <QString>

// Why the case file cannot take `name` as a new case name, or empty when it can: the name must
// read back from the file unchanged.
QString CaseNameRefusal(const QString& name);
// Why the case file cannot take `title`, or empty when it can.
QString CaseTitleRefusal(const QString& title);
