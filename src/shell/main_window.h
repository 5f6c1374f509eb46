#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <optional>

#include "document/document_state.h"
#include "import/coordinates/mif_column_choice.h"
#include "shell/app_context.h"
#include "shell/command_dispatcher.h"
#include "shell/hot_keys.h"
#include "shell/insertion_defaults.h"
#include "shell/main_toolbar.h"
#include "shell/mouse_wheel.h"
#include "platform/window_placement.h"
#include "shell/working_folders.h"

class QAction;
class QLineEdit;
class QMenu;

namespace veredan {

class DocumentCommands;
class LibreOfficeConverter;
class OfficeConverter;
class DocumentOperations;
class StatusBarSink;
class StatusSink;

// What the document subsystems plug into the main window. Each hook is
// optional; an unset hook is skipped.
struct DocumentHooks {
    // Builds the document definition (section kinds, fields, columns, hints).
    std::function<void()> buildDefinition;
    // Creates a new document: reset, pages of the present section copies,
    // value lists, remembered values, default tables, new file name.
    std::function<void()> createDocument;
    // Lays out and shows the page of the selected tab.
    std::function<void()> showSelectedTab;
    // Lays the current page out again (window resized, information panel toggled).
    std::function<void()> relayoutPage;
    // Fills the information panel; -2 when the panel has just been switched on.
    std::function<void(int code)> showHints;
    // The grid the mouse wheel moves, for the active control: the control
    // itself when it is a grid, else the grid of the last entered cell.
    std::function<std::optional<WheelGridState>(QWidget* activeControl)> wheelGrid;
    std::function<void(QWidget* activeControl, int row)> setWheelGridRow;
    // The settings box "МПШиринаГраф" (keep the column widths); nothing when it cannot be read.
    std::function<std::optional<bool>()> keepColumnWidths;
};

// The editor's main window: the toolbar with its commands and menus, the
// document-name box, the page area where the tab strip and the section page
// go, the status bar and the permitted land-use popup menu.
class SettingsWindowStorage;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setDocumentHooks(DocumentHooks hooks) { m_hooks = std::move(hooks); }
    // Plugs in the open document: the open, new and save commands, their
    // menu items and hot keys, the first activation and the closing question.
    void setDocumentOperations(DocumentOperations* document);
    DocumentCommands* documentCommands() const { return m_documentCommands.get(); }
    const AppContext& context() const { return m_context; }
    // LibreOffice for every command of this editor: one office worker, started
    // on the first need and ended with the window.
    OfficeConverter& libreOffice();
    // Where the settings window ("Настройки") loads and saves its values.
    void setSettingsWindowStorage(SettingsWindowStorage* storage) { m_settingsWindowStorage = storage; }
    // Редактирование: with the mode flag set, a new settings window opened modally.
    void Редактирование(bool itsCopy, bool settingsMode, bool focusOnLogin);

    // The load step: working folders, placement, import defaults, remembered
    // folders, toolbar, land-use menu, definition and new document, first
    // tab, mouse wheel. Shows no message and opens no file.
    void load();
    bool isLoaded() const { return m_formLoaded; }

    // Shows the window in the state its placement was restored with.
    void showAtPlacement();

    // Toolbar and commands.
    MainToolbar* toolbar() const { return m_toolbar; }
    CommandDispatcher& commands() { return m_commands; }
    // The commands of the toolbar menu items, by item key.
    CommandDispatcher& menuCommands() { return m_menuCommands; }
    // The commands of the hot keys; an unset one leaves its key to the control.
    HotKeyCommands& hotKeyCommands() { return m_hotKeys; }
    // Runs the command of a toolbar button by its key, as a click does.
    void dispatchToolbarButton(const QString& key);
    QLineEdit* fileNameBox() const;

    // Where the tab strip and the section page are placed.
    QWidget* pageArea() const { return m_pageArea; }
    // The tab strip that takes the focus and the page scroll bar that the
    // mouse wheel moves outside grids.
    void setPageControls(QWidget* tabStrip, QScrollBar* pageScroll);

    StatusSink& status();

    // The permitted land-use popup menu: item i shows text i.
    QMenu* landUseMenu() const { return m_landUseMenu; }
    // Opens the menu for a field (by element number) at a screen position.
    void showLandUseMenu(int elementNumber, const QPoint& globalPosition);

    // Values the load step sets for the run.
    PointInsertionOptions& insertionOptions() { return m_insertionOptions; }
    TableImportSettings& tableImportSettings() { return m_tableImportSettings; }
    NewPointStyles& newPointStyles() { return m_newPointStyles; }
    RememberedFolders& rememberedFolders() { return m_folders; }
    // The MapInfo column choice: kept for the run, shared by both MapInfo imports.
    MifColumnChoice& mifColumns() { return m_mifColumns; }
    const WindowPlacement& restoredPlacement() const { return m_restoredPlacement; }

    // Raised while a document is being created or read: change events of its
    // controls neither mark it modified nor refresh cached values.
    bool documentLoading() const { return m_flags->bDocumentLoading; }
    void setDocumentLoading(bool loading) { m_flags->bDocumentLoading = loading; }
    bool isModified() const { return m_flags->bModified; }
    void setModified(bool modified) { m_flags->bModified = modified; }
    // The open document's flags become the window's: one modified mark for
    // the title, the commands and the pages.
    void attachDocumentFlags(DocumentFlags& flags) { m_flags = &flags; }

    // Whether the open plan may be given up: a modified plan is asked about
    // (save, discard or keep it open). The close check of the window.
    bool mayDiscardDocument();
    // The desktop's session ends: whether the editor lets it end. A modified
    // plan is asked about as closing the window asks, once mayAsk allows a
    // question (the session manager may refuse one); unasked, a modified plan
    // keeps the session from ending rather than being lost. Long work under
    // way (a print, an open) is not asked over: it is handed to the context's
    // close request, which stops it as its Cancel does and then closes the
    // window as its close button does; a modified plan, asked about only
    // then, keeps the session from ending meanwhile.
    bool mayEndSession(const std::function<bool()>& mayAsk);

    // The last wheel direction (-1 towards the user, 1 away, 0 none yet).
    int wheelDirection() const;
    // What one wheel turn does; the wheel filter calls it.
    void handleWheel(int direction);

signals:
    void menuItemClicked(const veredan::ToolbarMenuItem& item);
    // An item of the land-use menu was chosen for the field that opened it.
    void landUseItemChosen(int elementNumber, int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLandUseMenu();
    void connectOwnCommands();
    void toggleInformationPanel();
    void newDocument();
    void runDocumentStep(const std::function<void()>& step);
    void createDocument();
    void runMenuItem(const ToolbarMenuItem& item);

    AppContext m_context;
    // Declared early: ended after everything that may use it.
    std::unique_ptr<LibreOfficeConverter> m_libreOffice;
    SettingsWindowStorage* m_settingsWindowStorage = nullptr;
    DocumentHooks m_hooks;
    CommandDispatcher m_commands;
    CommandDispatcher m_menuCommands;
    HotKeyCommands m_hotKeys;
    HotKeyFilter* m_hotKeyFilter = nullptr;
    std::unique_ptr<DocumentCommands> m_documentCommands;
    MainToolbar* m_toolbar;
    QWidget* m_pageArea;
    QMenu* m_landUseMenu;
    QAction* m_resetPlacementAction;
    std::unique_ptr<StatusBarSink> m_status;
    WheelEventFilter* m_wheelFilter = nullptr;
    QPointer<QWidget> m_tabStrip;
    QPointer<QScrollBar> m_pageScroll;

    PointInsertionOptions m_insertionOptions;
    TableImportSettings m_tableImportSettings;
    NewPointStyles m_newPointStyles;
    RememberedFolders m_folders;
    MifColumnChoice m_mifColumns;
    WindowPlacement m_restoredPlacement;
    int m_landUseElement = -1;
    bool m_formLoaded = false;
    DocumentFlags m_ownFlags;  // until a document attaches its own
    DocumentFlags* m_flags = &m_ownFlags;
};

}  // namespace veredan
