// Where the case file Morvane.ini lives: beside the executable where the user can write there,
// else in the user's data folder. The window and morvane-cases both ask here; Qt Core only.
#pragma once

#include <QString>

namespace casestore {

// The folder that holds the user's own case file when the executable's folder is no place
// for it: QStandardPaths' AppDataLocation of the application "Morvane" (it follows
// XDG_DATA_HOME), named here so that morvane-cases finds the same folder.
QString UserDataFolder();

// The shipped cases an install puts beside its bin folder (share/morvane/Morvane.ini),
// for an executable in `exeDir`; it is only ever read.
QString InstalledOriginal(const QString& exeDir);

// True when the user may write into `dir`: the system lets them, and the folder has its
// owner-write bit, so a folder made read-only stays read-only even for root, as a case file
// does.
bool UserCanWrite(const QString& dir);

// The full path of the case file for an executable in `exeDir`:
// - Morvane.ini beside the executable when the user can write that folder, and it either
//   holds a Morvane.ini already (the build tree, a portable copy) or is no installed copy;
// - otherwise Morvane.ini in UserDataFolder(). When that file does not exist yet, it is
//   created as a copy of the installed original, or of the Morvane.ini beside the executable
//   where there is no original. Without either, or when the copy cannot be made, the file
//   stays missing: the board starts empty and the first save creates it or names it.
QString CaseFilePath(const QString& exeDir);

} // namespace casestore
