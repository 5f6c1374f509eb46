// A plan file opened into the real main window (offscreen), the way the open
// command reads it: the pages, grids and lists are built from what it says.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "fuzz_input.h"
#include "platform/settings_store.h"
#include "shell/app_context.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace {

struct Window {
    QTemporaryDir programFolder;
    veredan::MemorySettingsStore settings;
    veredan::fuzz::DecliningPrompts prompts;
    std::unique_ptr<veredan::MainWindow> window;
    veredan::OpenDocument* document = nullptr;
    QString planPath;
};

Window* window = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);  // lives for the whole run
    window = new Window;
    window->window = std::make_unique<veredan::MainWindow>(
        veredan::AppContext{window->programFolder.path(), &window->settings, &window->prompts});
    window->document = veredan::attachOpenDocument(*window->window);
    window->window->load();
    window->planPath = window->programFolder.filePath(QStringLiteral("план.vrd"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile file(window->planPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    window->document->readDocumentFile(window->planPath);
    // The pages of the previous plan go as they would in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
