#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "shell/app_context.h"

namespace veredan {

class MainWindow;

// The program's start, in order: the program folder seeded with the shipped
// defaults, the updater copied from its staging folder, the splash window
// (showSplash waits until it has closed), the document type registered with
// the desktop for this program when it runs from its build tree (an installed
// program has its desktop entry installed beside it), and the main window
// loaded and shown. Every failure before the main window is ignored. A plan
// file given (the command line's, as the desktop's file manager passes it) is
// then opened in place of "План 1" of the window's first activation.
std::unique_ptr<MainWindow> startUp(const AppContext& context, const std::function<void()>& showSplash,
                                    const QString& planFile = QString());

// Shows the splash window modally until it closes itself.
void showSplashWindow();

}  // namespace veredan
