/*
 * Connects toolbar, menu and hot-key input to commands, and takes the window through loading,
 * relayout and closing. The constructor builds the widgets and the commands that need no document,
 * setDocumentOperations adds those of a document, and load restores the settings, creates the
 * document and installs the event filters. Toolbar clicks run through m_commands and menu items
 * through m_menuCommands, both by key. The flags behind m_flags are shared by loading, the save
 * question and the end of a session. Hooks must be set before load if its steps are to run;
 * prompts, settings and hooks may be missing and are checked before use.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/office/office_converter.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "platform/window_close_request.h"
#include "settings_window/settings_window.h"
#include "shell/document_commands.h"
#include "shell/export_command.h"
#include "shell/land_use_texts.h"
#include "shell/menu_commands.h"
#include "shell/program_update.h"
#include "shell/user_manual.h"
#include "shell/window_closing.h"

namespace veredan {

// The toolbar, page area, menu and action have the window as parent, so Qt deletes them with it;
// the raw pointers own nothing.
MainWindow::MainWindow(const AppContext& context, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_commands(toolbarCommandKeys()),
      m_menuCommands(toolbarMenuCommandKeys()),
      m_toolbar(new MainToolbar(this)),
      m_pageArea(new QWidget(this)),
      m_landUseMenu(new QMenu(this)),
      m_resetPlacementAction(new QAction(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kApplicationTitle);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    auto* pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    setCentralWidget(m_pageArea);

    statusBar()->setObjectName(QStringLiteral("SB"));
    m_status = std::make_unique<StatusBarSink>(statusBar());

    m_landUseMenu->setObjectName(QStringLiteral("ОУВидИспользования03"));
    m_landUseMenu->setTitle(QStringLiteral("ОУВидИспользования"));
    connect(m_landUseMenu, &QMenu::triggered, this, [this](QAction* action) {
        // The element number was stored by showLandUseMenu when the menu opened; the action's data
        // is the index of its text.
        emit landUseItemChosen(m_landUseElement, action->data().toInt());
    });

    // Ctrl+F12 forgets the stored window placements after a question.
    m_resetPlacementAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    m_resetPlacementAction->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget; it is in no menu or toolbar.
    addAction(m_resetPlacementAction);
    connect(m_resetPlacementAction, &QAction::triggered, this, [this] {
        if (m_context.prompts && m_context.settings) resetWindowPositions(*m_context.prompts, *m_context.settings);
    });

#if QT_CONFIG(sessionmanager)
    // The session manager asks each program to keep its data before the
    // session ends; Cancel, or a plan that could not be asked about, keeps it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // The permission to ask goes in as a function, so the session manager is asked for it only
        // when a question is really needed.
        if (!mayEndSession([&manager] { return manager.allowsInteraction(); })) manager.cancel();
        // Released only after the question has been answered, since this gives the right to
        // interact back to the session manager.
        manager.release();
    });
#endif

    connect(m_toolbar, &MainToolbar::buttonClicked, this, &MainWindow::dispatchToolbarButton);
    // Connected before runMenuItem, so directly connected listeners of the window's signal hear of
    // the item before its command runs.
    connect(m_toolbar, &MainToolbar::menuItemClicked, this, &MainWindow::menuItemClicked);
    connect(m_toolbar, &MainToolbar::menuItemClicked, this, &MainWindow::runMenuItem);
    connectOwnCommands();
}

OfficeConverter& MainWindow::libreOffice() {
    if (!m_libreOffice) m_libreOffice = std::make_unique<LibreOfficeConverter>();
    return *m_libreOffice;
}

MainWindow::~MainWindow() {
    // The application goes on sending events while the window is destroyed. The wheel filter calls
    // back into this window and the hot-key filter refers to m_hotKeys, so both must be off before
    // the members go.
    if (m_wheelFilter) qApp->removeEventFilter(m_wheelFilter);
    if (m_hotKeyFilter) qApp->removeEventFilter(m_hotKeyFilter);
}

void MainWindow::connectOwnCommands() {
    m_commands.connect(QStringLiteral("keyUpdate"), [this] {
        if (m_context.prompts) tellHowToUpdate(*m_context.prompts);
    });
    m_commands.connect(QStringLiteral("keyPod"), [this] { toggleInformationPanel(); });
    m_commands.connect(QStringLiteral("keyParameters"), [this] { Редактирование(false, true, false); });
    m_commands.connect(QStringLiteral("Help"), [this] {
        if (m_context.prompts) openUserManual(m_context.programFolder, *m_context.prompts, documentOpener(m_context));
    });
    // F1 goes through the toolbar key, so it runs what is connected to the Help button.
    m_hotKeys.userManual = [this] { m_commands.dispatch(QStringLiteral("Help")); };

    // The window's own "Помощь" button opens the manual as the toolbar's Help
    // button and F1 do. The load step keeps it off the visible window, as it
    // does every control it has no place for.
    auto* helpButton = new QPushButton(QStringLiteral("Помощь"), this);
    helpButton->setObjectName(QStringLiteral("btnHelp"));
    helpButton->hide();
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (m_context.prompts) openUserManual(m_context.programFolder, *m_context.prompts, documentOpener(m_context));
    });
}

void MainWindow::Редактирование(bool itsCopy, bool settingsMode, bool focusOnLogin) {
    // Only the settings mode does anything here, and it needs both prompts and settings.
    if (!settingsMode || !m_context.prompts || !m_context.settings) return;
    SettingsWindowServices services;
    services.prompts = m_context.prompts;
    services.settings = m_context.settings;
    // A pointer to the member itself, not a copy, so the settings window works on the value in
    // m_folders.
    services.lineWidth = &rememberedFolders().sTxtLineW;
    services.storage = m_settingsWindowStorage;
    services.programFolder = m_context.programFolder;
    // The hook may itself answer with nothing, when the box cannot be read; without a hook the
    // service keeps its default.
    if (m_hooks.keepColumnWidths) services.keepColumnWidths = m_hooks.keepColumnWidths();
    services.openUserManual = [this] { m_commands.dispatch(QStringLiteral("Help")); };
    // The main window reads no result: the values reach the program through the settings.
    SettingsWindow::openModal(SettingsWindowOpening::forSettings(windowTitle(), itsCopy, focusOnLogin), services, this);
}

// The document is not owned and must outlive the commands connected here. Passing null drops the
// DocumentCommands and connects nothing.
void MainWindow::setDocumentOperations(DocumentOperations* document) {
    m_documentCommands = document ? std::make_unique<DocumentCommands>(*this, *document) : nullptr;
    if (!document) return;
    // The open and save handlers keep this reference, so they are valid only while
    // m_documentCommands holds this object.
    DocumentCommands& commands = *m_documentCommands;
    const auto open = [&commands] { commands.openCommand(); };
    const auto save = [&commands] { commands.saveCommand(); };
    // New goes through newDocument, not straight to the commands, so that the loading flag is
    // raised around it.
    const auto create = [this] { newDocument(); };
    m_commands.connect(QStringLiteral("New"), create);
    m_commands.connect(QStringLiteral("Open"), open);
    m_commands.connect(QStringLiteral("Save"), save);
    m_menuCommands.connect(QStringLiteral("Open"), open);
    m_menuCommands.connect(QStringLiteral("Save"), save);
    m_menuCommands.connect(QStringLiteral("SaveAs"), [&commands] { commands.saveAsCommand(); });
    m_menuCommands.connect(QStringLiteral("keyExp"), [this, document] { exportPlanPoints(*this, *document); });
    m_hotKeys.newDocument = create;
    m_hotKeys.openDocument = open;
    m_hotKeys.saveDocument = save;
}

void MainWindow::runMenuItem(const ToolbarMenuItem& item) {
    m_menuCommands.dispatch(item.key);
    // The items after the Open menu's own items and its separator are recent files.
    if (m_documentCommands && item.buttonKey == QLatin1String("Open") &&
        item.index > m_toolbar->openMenuFixed() + 1) {
        // With four own items and the separator at 5, the first recent file has index 6 and passes
        // the test. Its text is the file name as loadRecentFiles read it from the settings.
        m_documentCommands->openRecentEntry(item.text);
    }
}

void MainWindow::createDocument() {
    // A plugged-in document takes precedence; the hook serves only a window without one.
    if (m_documentCommands) m_documentCommands->createDocument();
    else runDocumentStep(m_hooks.createDocument);
}

void MainWindow::load() {
    ensureWorkingFolders(m_context.programFolder);

    const ScreenLayout screens = currentScreenLayout();
    if (m_context.settings) {
        m_restoredPlacement = restoreWindowPlacement(*m_context.settings, QStringLiteral("Main"), screens);
        // This may resize the window, but resizeEvent and event do nothing for the page until
        // m_formLoaded is set, when there is a page to work on.
        applyWindowPlacement(*this, m_restoredPlacement, screens);
    }

    m_insertionOptions = PointInsertionOptions{};
    m_tableImportSettings = TableImportSettings{};
    // An empty store stands in for missing settings, so the steps below need no null check and
    // fall back to their defaults.
    static const MemorySettingsStore noSettings;
    const SettingsStore& settings =
        m_context.settings ? *m_context.settings : static_cast<const SettingsStore&>(noSettings);
    m_folders = readRememberedFolders(settings, m_context.programFolder);
    m_flags->bModified = false;

    m_toolbar->prepareAtLoad(settings);
    m_newPointStyles = NewPointStyles{};
    buildLandUseMenu();

    // Raised over definition and creation, so that filling the controls does not mark the new
    // document modified. An exception from a hook is caught in runDocumentStep and cannot leave
    // the flag raised.
    m_flags->bDocumentLoading = true;
    runDocumentStep(m_hooks.buildDefinition);
    createDocument();
    m_flags->bDocumentLoading = false;
    // This lets New work for a window that was given only the creation hook and no document
    // operations.
    if (m_hooks.createDocument) m_commands.connect(QStringLiteral("New"), [this] { newDocument(); });

    runDocumentStep(m_hooks.showSelectedTab);
    m_formLoaded = true;

    // The filters sit on the application, so the checks keep a second load from installing them
    // twice and handling one event two times.
    if (!m_wheelFilter) {
        m_wheelFilter = new WheelEventFilter(this, [this](int direction) { handleWheel(direction); });
        qApp->installEventFilter(m_wheelFilter);
    }
    if (!m_hotKeyFilter) {
        // The filter keeps a reference to m_hotKeys, so commands set after this point take effect
        // too.
        m_hotKeyFilter = new HotKeyFilter(this, m_hotKeys);
        qApp->installEventFilter(m_hotKeyFilter);
    }
}

void MainWindow::runDocumentStep(const std::function<void()>& step) {
    // A failing step is the subsystem's own to report; the load goes on.
    if (!step) return;
    try {
        step();
    } catch (const std::exception&) {
    }
}

void MainWindow::showAtPlacement() {
    // Needs load first, which fills m_restoredPlacement; without settings its default state
    // decides.
    if (m_restoredPlacement.state == WindowShowState::Maximized) showMaximized();
    else show();
}

void MainWindow::buildLandUseMenu() {
    const QStringList& texts = landUseTexts();
    const QList<QAction*> existing = m_landUseMenu->actions();
    for (int i = 0; i < texts.size(); ++i) {
        // Items already there are reused, so building again renews the texts without doubling the
        // menu. Item 0 carries data 0, the index that landUseItemChosen reports.
        QAction* item = i < existing.size() ? existing.at(i) : m_landUseMenu->addAction(QString());
        item->setText(texts.at(i));
        item->setData(i);
    }
}

void MainWindow::showLandUseMenu(int elementNumber, const QPoint& globalPosition) {
    // Stored before the menu opens: popup returns at once, and the choice arrives later through
    // the triggered signal.
    m_landUseElement = elementNumber;
    m_landUseMenu->popup(globalPosition);
}

void MainWindow::dispatchToolbarButton(const QString& key) { m_commands.dispatch(key); }

QLineEdit* MainWindow::fileNameBox() const { return m_toolbar->fileNameBox(); }

void MainWindow::setPageControls(QWidget* tabStrip, QScrollBar* pageScroll) {
    // Both are held as QPointer, so they become null if the controls are deleted, and handleWheel
    // checks for that.
    m_tabStrip = tabStrip;
    m_pageScroll = pageScroll;
}

StatusSink& MainWindow::status() { return *m_status; }

void MainWindow::toggleInformationPanel() {
    // The click has already toggled the button.
    if (m_hooks.relayoutPage) m_hooks.relayoutPage();
    // The page is laid out again whether the panel was switched on or off, but hints are filled in
    // only when it is on, and after the layout.
    if (m_toolbar->informationPanelPressed() && m_hooks.showHints) m_hooks.showHints(-2);
}

void MainWindow::newDocument() {
    m_flags->bDocumentLoading = true;
    createDocument();
    m_flags->bDocumentLoading = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_formLoaded && m_hooks.relayoutPage) m_hooks.relayoutPage();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_formLoaded && m_documentCommands) {
        // Called on every activation after load; this window does not keep track of which one was
        // the first.
        m_documentCommands->firstActivation();
    }
    return QMainWindow::event(event);
}

bool MainWindow::mayDiscardDocument() {
    // The question is decided once what a cell editor shows is in the plan.
    return !m_documentCommands || m_documentCommands->askToSave();
}

bool MainWindow::mayEndSession(const std::function<bool()>& mayAsk) {
    // Tested first, because no question may be asked over running work, not even the one a cell
    // editor could raise.
    if (longWorkRunning() && m_context.closeRequest) {
        m_context.closeRequest->request();
        // An unmodified plan lets the session end while the work stops; a modified one keeps it.
        return !(m_flags->bModified && m_documentCommands);
    }
    // What a cell editor shows counts as a change; while its own question waits, the session is kept.
    if (m_documentCommands && !m_documentCommands->commitCellEditor()) return false;
    // Read only after the cell editor was committed, since that can turn an unmodified plan into a
    // modified one.
    if (!m_flags->bModified || !m_documentCommands) return true;
    // If the question is not allowed, the answer is false and the modified plan is kept.
    return mayAsk() && mayDiscardDocument();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Cancel to the save question keeps the window open and stores nothing.
    if (!mayDiscardDocument()) {
        event->ignore();
        return;
    }
    if (m_context.settings) {
        storeWindowPlacement(*m_context.settings, QStringLiteral("Main"), windowPlacementOf(*this, currentScreenLayout()));
        // Stored only after the save question has passed; the panel's state is read from the
        // toolbar button, which holds it.
        storeRememberedFolders(*m_context.settings, m_folders, m_toolbar->informationPanelPressed());
    }
    // The plan is let go: another editor may open it for editing without a question.
    if (m_documentCommands) m_documentCommands->releasePlanLock();
    event->accept();
}

// Gives 0 before load as well, when there is no filter yet.
int MainWindow::wheelDirection() const { return m_wheelFilter ? m_wheelFilter->direction() : 0; }

void MainWindow::handleWheel(int direction) {
    QWidget* active = QApplication::focusWidget();
    // Focus in another window, such as a dialog, counts as no active control, so its fields do not
    // steer this window's wheel.
    if (active && active->window() != this) active = nullptr;
    const QString name = active ? active->objectName() : QString();
    const std::optional<WheelGridState> grid = m_hooks.wheelGrid ? m_hooks.wheelGrid(active) : std::nullopt;
    const WheelAction action = decideWheelAction(direction, name, grid);
    switch (action.kind) {
    case WheelAction::Kind::MoveGridRow:
        // For row 4 and step 1 the hook is given row 5.
        if (grid && m_hooks.setWheelGridRow) m_hooks.setWheelGridRow(active, grid->row + action.step);
        break;
    case WheelAction::Kind::ScrollPage:
        if (m_tabStrip) m_tabStrip->setFocus(Qt::MouseFocusReason);
        if (m_pageScroll) {
            const int value = m_pageScroll->value();
            // One turn moves the bar by one unit and stops at its ends: at the maximum, a step of
            // 1 changes nothing.
            if (action.step > 0 && value < m_pageScroll->maximum()) m_pageScroll->setValue(value + 1);
            if (action.step < 0 && value > m_pageScroll->minimum()) m_pageScroll->setValue(value - 1);
        }
        break;
    case WheelAction::Kind::None:
        break;
    }
}

}  // namespace veredan
