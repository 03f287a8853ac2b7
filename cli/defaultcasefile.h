// Where morvane-cases looks for the case file when none is named: in one place, so that the
// rules for where it lives can change here alone.
#pragma once

#include <QString>

// The case file Morvane would use: the Morvane.ini beside the executable, or for an installed or
// read-only copy the one in the user's data folder, made from the shipped cases on first use.
QString DefaultCaseFile();
