// Where morvane-cases looks for the case file when none is named: in one place, so that the rule
// for where the case file lives can change here alone.
#pragma once

#include <QString>

// The Morvane.ini beside the executable.
QString DefaultCaseFile();
