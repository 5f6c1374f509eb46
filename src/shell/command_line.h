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

// The arguments without the desktop toolkit's own options and their values
// ("-platform xcb", "-style=Fusion", "-reverse", "--display :0"...), which the
// application takes off the command line as it is made. Read through
// parseCommandLine, they let the program's options be checked before the
// application connects to a display, so an unknown option is refused where
// no display can be reached. "--" and what follows it are kept as they are.
QStringList withoutToolkitOptions(const QStringList& arguments);

}  // namespace veredan
