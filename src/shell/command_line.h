#pragma once

#include <QString>
#include <QStringList>

namespace veredan {

// What the command line asks of the program.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString planFile;  // Run: the plan file as given, empty when none
    QString text;      // Help and Version: the text for stdout; Error: the text for stderr
};

// Reads the arguments (the first is the program): an optional plan file and
// the options --help (-h) and --version (-v); "--" ends the options, so a file
// whose name starts with "-" can be named after it. A single dash also starts
// a long option, so the desktop toolkit's own options ("-reverse") are never
// read as a row of letters. Help wins over version, both over an error.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace veredan
