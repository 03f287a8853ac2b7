// Where morvane-cases looks for the case file when none is named, and for its picture module: in
// one place, so that the rules for where they live can change here alone.
#pragma once

#include <QString>

// The case file Morvane would use: the Morvane.ini beside the executable, or for an installed or
// read-only copy the one in the user's data folder, made from the shipped cases on first use.
QString DefaultCaseFile();

// The picture module's file: beside the executable in the build tree, else where an install puts
// it (lib/morvane under the prefix). Empty when neither holds it.
QString PictureModuleFile();
