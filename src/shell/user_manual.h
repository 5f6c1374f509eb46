#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "platform/desktop_file_opener.h"

namespace veredan {

class Prompts;
struct AppContext;

inline const QString kUserManualFileName = QStringLiteral("Руководство пользователя.doc");

// Opens a file with the desktop's application for it. False when the file
// was not opened; the opener has told the user which file and why.
using UrlOpener = std::function<bool(const QUrl&)>;
// Qt's own opener: it cannot see whether the desktop had an application for
// the file, and tells nothing. For a context without an opener of its own.
UrlOpener desktopUrlOpener();
// The program's opener of the context, else desktopUrlOpener(). While the
// context's close request waits (the program is asked to end) it opens
// nothing and tells nobody: false.
UrlOpener documentOpener(const AppContext& context);
// The same for the several files of one command, opened together.
FilesOpener documentsOpener(const AppContext& context);

// Opens the user manual of the program folder with the opener, or tells the
// user in which folder and under which name the manual should be.
void openUserManual(const QString& programFolder, Prompts& prompts, const UrlOpener& open);

}  // namespace veredan
