#pragma once

#include <functional>
#include <memory>

#include "shell/app_context.h"

namespace veredan {

class MainWindow;

// The program's start, in order: the program folder seeded with the shipped
// defaults, the updater copied from its staging folder, the splash window
// (showSplash waits until it has closed), the document type registered with
// the desktop for this program, and the main window loaded and shown. Every
// failure before the main window is ignored.
std::unique_ptr<MainWindow> startUp(const AppContext& context, const std::function<void()>& showSplash);

// Shows the splash window modally until it closes itself.
void showSplashWindow();

}  // namespace veredan
