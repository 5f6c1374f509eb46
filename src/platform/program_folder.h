#pragma once

#include <QString>

namespace veredan {

// The program folder: the per-user folder that holds the working folders,
// templates and the program's own list and settings files.
// $VEREDAN_HOME when set, else the per-user application data folder.
// Created when missing. The answer has no trailing separator.
QString programFolder();

// Copies the shipped default files from defaultsFolder into the program
// folder, keeping every file the user already has. Returns the number copied.
int seedProgramFolder(const QString& folder, const QString& defaultsFolder);

// The folder of shipped defaults: "share/veredan" beside the executable's
// folder; empty when there is none (an uninstalled build).
QString shippedDefaultsFolder();

}  // namespace veredan
