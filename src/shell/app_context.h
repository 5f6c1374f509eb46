#pragma once

#include <QString>
#include <QList>
#include <QUrl>

#include <functional>
#include <array>

#include "common/program_names.h"
#include "platform/files/file_replacement.h"
#include "platform/memory_release.h"

namespace veredan {

class SettingsStore;
class Prompts;
class WindowCloseRequest;

// The point-symbol names in matching order are pointSymbolMatchingNames() of common/style_tables.h.

// What the running program hands to its windows and commands instead of
// globals: the program folder, the per-user settings and the prompts.
struct AppContext {
    QString programFolder;  // no trailing separator
    SettingsStore* settings = nullptr;
    Prompts* prompts = nullptr;
    // Opens the files a command has written (printed documents, the manual)
    // and tells the user, once for them all, what the desktop could not open;
    // empty: the desktop's handler. Tests record instead.
    std::function<bool(const QList<QUrl>&)> openUrls = {};
    // The request to close the windows from outside (the end of the session);
    // none where nothing asks the program to end.
    WindowCloseRequest* closeRequest = nullptr;

    // The system calls the plan file is written through; none: the system's
    // own. Tests give calls that fail as a given disk or file does.
    const FileCalls* fileCalls = nullptr;

    // Told of the progress of a plan's open as it runs (the stage's text and
    // how much of it is done, on the window's thread; see
    // QtLongWorkRunner::watchProgress); none: nobody is told. Tests act at a
    // given moment of the open through it.
    std::function<void(const QString& stage, qint64 done)> openProgressWatcher = {};

    // The wall clock, in seconds since the epoch, by which the ages of the files
    // beside the plans' locks are judged (another window's half-made side file
    // is waited for until it is old enough); empty: the system's. Tests set
    // the moment a file grows old.
    std::function<qint64()> lockClock = {};

    // Hands the memory the program freed back to the system (ReleaseFreedMemory) where the window lets a plan go;
    // empty: ReleaseFreedMemory itself. Tests see when it is done.
    std::function<void()> releaseFreedMemory = {};

    const FileCalls& files() const { return fileCalls ? *fileCalls : systemFileCalls(); }
    void releaseMemory() const { releaseFreedMemory ? releaseFreedMemory() : ReleaseFreedMemory(); }

    QString folder(const QString& name) const { return programFolder + QLatin1Char('/') + name; }
};

}  // namespace veredan
