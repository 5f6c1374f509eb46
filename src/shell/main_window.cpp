#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "shell/land_use_texts.h"
#include "shell/program_update.h"
#include "shell/user_manual.h"

namespace veredan {

MainWindow::MainWindow(const AppContext& context, QWidget* parent)
    : QMainWindow(parent),
      m_context(context),
      m_commands(toolbarCommandKeys()),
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
        emit landUseItemChosen(m_landUseElement, action->data().toInt());
    });

    // Ctrl+F12 forgets the stored window placements after a question.
    m_resetPlacementAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    m_resetPlacementAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_resetPlacementAction);
    connect(m_resetPlacementAction, &QAction::triggered, this, [this] {
        if (m_context.prompts && m_context.settings) resetWindowPositions(*m_context.prompts, *m_context.settings);
    });

    connect(m_toolbar, &MainToolbar::buttonClicked, this, &MainWindow::dispatchToolbarButton);
    connect(m_toolbar, &MainToolbar::menuItemClicked, this, &MainWindow::menuItemClicked);
    connectOwnCommands();
}

MainWindow::~MainWindow() {
    if (m_wheelFilter) qApp->removeEventFilter(m_wheelFilter);
}

void MainWindow::connectOwnCommands() {
    m_commands.connect(QStringLiteral("keyUpdate"), [this] {
        if (m_context.prompts) tellHowToUpdate(*m_context.prompts);
    });
    m_commands.connect(QStringLiteral("keyPod"), [this] { toggleInformationPanel(); });
    m_commands.connect(QStringLiteral("Help"), [this] {
        if (m_context.prompts) openUserManual(m_context.programFolder, *m_context.prompts, desktopUrlOpener());
    });
}

void MainWindow::load() {
    ensureWorkingFolders(m_context.programFolder);

    const ScreenLayout screens = currentScreenLayout();
    if (m_context.settings) {
        m_restoredPlacement = restoreWindowPlacement(*m_context.settings, QStringLiteral("Main"), screens);
        applyWindowPlacement(*this, m_restoredPlacement, screens);
    }

    m_insertionOptions = PointInsertionOptions{};
    static const MemorySettingsStore noSettings;
    const SettingsStore& settings =
        m_context.settings ? *m_context.settings : static_cast<const SettingsStore&>(noSettings);
    m_folders = readRememberedFolders(settings, m_context.programFolder);
    m_modified = false;

    m_toolbar->prepareAtLoad(settings);
    m_newPointStyles = NewPointStyles{};
    buildLandUseMenu();

    m_documentLoading = true;
    runDocumentStep(m_hooks.buildDefinition);
    runDocumentStep(m_hooks.createDocument);
    m_documentLoading = false;
    if (m_hooks.createDocument) m_commands.connect(QStringLiteral("New"), [this] { newDocument(); });

    runDocumentStep(m_hooks.showSelectedTab);
    m_formLoaded = true;

    if (!m_wheelFilter) {
        m_wheelFilter = new WheelEventFilter(this, [this](int direction) { handleWheel(direction); });
        qApp->installEventFilter(m_wheelFilter);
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
    if (m_restoredPlacement.state == WindowShowState::Maximized) showMaximized();
    else show();
}

void MainWindow::buildLandUseMenu() {
    const QStringList& texts = landUseTexts();
    const QList<QAction*> existing = m_landUseMenu->actions();
    for (int i = 0; i < texts.size(); ++i) {
        QAction* item = i < existing.size() ? existing.at(i) : m_landUseMenu->addAction(QString());
        item->setText(texts.at(i));
        item->setData(i);
    }
}

void MainWindow::showLandUseMenu(int elementNumber, const QPoint& globalPosition) {
    m_landUseElement = elementNumber;
    m_landUseMenu->popup(globalPosition);
}

void MainWindow::dispatchToolbarButton(const QString& key) { m_commands.dispatch(key); }

QLineEdit* MainWindow::fileNameBox() const { return m_toolbar->fileNameBox(); }

void MainWindow::setPageControls(QWidget* tabStrip, QScrollBar* pageScroll) {
    m_tabStrip = tabStrip;
    m_pageScroll = pageScroll;
}

StatusSink& MainWindow::status() { return *m_status; }

void MainWindow::toggleInformationPanel() {
    // The click has already toggled the button.
    if (m_hooks.relayoutPage) m_hooks.relayoutPage();
    if (m_toolbar->informationPanelPressed() && m_hooks.showHints) m_hooks.showHints(-2);
}

void MainWindow::newDocument() {
    m_documentLoading = true;
    runDocumentStep(m_hooks.createDocument);
    m_documentLoading = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_formLoaded && m_hooks.relayoutPage) m_hooks.relayoutPage();
}

int MainWindow::wheelDirection() const { return m_wheelFilter ? m_wheelFilter->direction() : 0; }

void MainWindow::handleWheel(int direction) {
    QWidget* active = QApplication::focusWidget();
    if (active && active->window() != this) active = nullptr;
    const QString name = active ? active->objectName() : QString();
    const std::optional<WheelGridState> grid = m_hooks.wheelGrid ? m_hooks.wheelGrid(active) : std::nullopt;
    const WheelAction action = decideWheelAction(direction, name, grid);
    switch (action.kind) {
    case WheelAction::Kind::MoveGridRow:
        if (grid && m_hooks.setWheelGridRow) m_hooks.setWheelGridRow(active, grid->row + action.step);
        break;
    case WheelAction::Kind::ScrollPage:
        if (m_tabStrip) m_tabStrip->setFocus(Qt::MouseFocusReason);
        if (m_pageScroll) {
            const int value = m_pageScroll->value();
            if (action.step > 0 && value < m_pageScroll->maximum()) m_pageScroll->setValue(value + 1);
            if (action.step < 0 && value > m_pageScroll->minimum()) m_pageScroll->setValue(value - 1);
        }
        break;
    case WheelAction::Kind::None:
        break;
    }
}

}  // namespace veredan
