/*
 * Binds the shared editing commands to one window and document. MainWindowEditingHost gives the
 * commands their pages, prompts, status and clipboard, and connectGridCommands hands the same
 * EditingCommands object to the hot keys, toolbar, menu and table height scroll bar. The handlers
 * share ownership of that object, so it lives as long as one of them does.
 */
#include "shell/grid_commands.h"

#include <QScrollBar>

#include <memory>

#include "editing/clipboard/clipboard_text.h"
#include "editing/editing_commands.h"
#include "editing/editing_host.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "shell/open_document.h"

namespace veredan {

namespace {

// The main window as the host of the shared editing commands.
class MainWindowEditingHost final : public EditingHost {
public:
    // Window and document are held by reference and not owned, so both must outlive any command
    // run through this host.
    MainWindowEditingHost(MainWindow& window, OpenDocument& document) : m_window(window), m_document(document) {}

    DocumentPages& pages() override { return m_document.pages(); }
    // Dereferenced without a test: connectGridCommands makes no host when the window has no
    // prompts.
    Prompts& prompts() override { return *m_window.context().prompts; }
    StatusSink& status() override { return m_window.status(); }
    TextClipboard& clipboard() override { return m_clipboard; }
    void markModified() override {
        // The flag is set before the title is refreshed, so a title that shows the modified state
        // reads the new one.
        m_window.setModified(true);
        m_document.refreshTitle();
    }
    void gridRowsChanged(GridModel& grid, int element) override { m_document.gridRowsChanged(grid, element); }

private:
    MainWindow& m_window;
    OpenDocument& m_document;
    SystemClipboard m_clipboard;
};

struct GridCommands {
    GridCommands(MainWindow& window, OpenDocument& document) : host(window, document), commands(host) {}
    // Must stay declared before commands: members are built in this order, and commands is given
    // the host in its constructor.
    MainWindowEditingHost host;
    EditingCommands commands;
};

}  // namespace

void connectGridCommands(MainWindow& window, OpenDocument& document) {
    if (!window.context().prompts) return;
    auto grid = std::make_shared<GridCommands>(window, document);
    // A plain pointer into the shared object. Each handler captures grid as well, which keeps the
    // pointer valid; a handler with the pointer alone could outlast its target.
    EditingCommands* commands = &grid->commands;
    HotKeyCommands& keys = window.hotKeyCommands();
    keys.insertGridRows = [grid, commands] { commands->insertRows(); };
    // The result goes back through HotKeyCommands::run as whether the key was consumed: on false
    // the key stays with the control. Insert, copy and paste return nothing and count as consumed.
    keys.deleteGridRows = [grid, commands] { return commands->deleteRows(true); };
    keys.shiftDeleteGridRows = [grid, commands] { return commands->shiftDelete(); };
    keys.copySelection = [grid, commands] { commands->copy(); };
    // The flag that tells Ctrl+V from Shift+Insert is ignored, so both keys paste alike.
    keys.paste = [grid, commands](bool) { commands->paste(); };
    CommandDispatcher& toolbar = window.commands();
    toolbar.connect(QStringLiteral("RowAdd"), [grid, commands] { commands->insertRows(); });
    toolbar.connect(QStringLiteral("RowDel"), [grid, commands] { commands->deleteRows(false); });
    toolbar.connect(QStringLiteral("Copy"), [grid, commands] { commands->copy(); });
    toolbar.connect(QStringLiteral("Paste"), [grid, commands] { commands->paste(); });
    QScrollBar* bar = document.pages().tableHeightScrollBar();
    // The document is the context object, so the connection ends with the document or the bar,
    // whichever goes first, and its share of grid is released.
    QObject::connect(bar, &QScrollBar::valueChanged, &document,
                     [grid, commands, bar](int value) { commands->changeTableHeight(bar, value); });
    CommandDispatcher& menu = window.menuCommands();
    menu.connect(QStringLiteral("keyCopy"), [grid, commands] { commands->copy(); });
    menu.connect(QStringLiteral("keyP"), [grid, commands] { commands->paste(); });
}

}  // namespace veredan
