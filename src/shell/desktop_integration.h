#pragma once

#include <QString>

namespace veredan {

// Copies "Update.exe" from the staging folder "WinSys" of the program folder
// into the program folder, replacing an older copy. Nothing runs it. Every
// failure (no staging folder, no file, a failed copy) is ignored; a missing
// staging file leaves the old copy in place.
void copyUpdater(const QString& programFolder);

// The user's data folder of the desktop: $XDG_DATA_HOME, else ~/.local/share.
QString userDataHome();

// Registers the document type "*.vrd" with the desktop for the running
// program: a MIME type under <dataHome>/mime/packages (the same file an
// install puts under share/mime/packages) and a desktop entry
// under <dataHome>/applications whose command opens a file with programPath.
// Runs at every start so the association follows the program when it moves.
// Every failure is ignored; nothing external is run.
void registerDocumentType(const QString& dataHome, const QString& programPath);

// True when the program at programPath was installed with its desktop entry:
// <prefix>/share/applications/veredan.desktop beside <prefix>/bin. Such a
// program leaves the registration to the installed entry and MIME type.
bool hasInstalledDesktopEntry(const QString& programPath);

// File names of the registration, relative to the data folder.
inline const QString kDesktopEntryFile = QStringLiteral("applications/veredan.desktop");
inline const QString kMimePackageFile = QStringLiteral("mime/packages/veredan-vrd.xml");
inline const QString kDocumentMimeType = QStringLiteral("application/x-veredan-vrd");

// A program path quoted for the Exec key of a desktop entry.
QString desktopExecArgument(const QString& programPath);

}  // namespace veredan
