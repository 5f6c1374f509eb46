/*
 * Runs a modal editor over a set of document pages, in a settings mode or a document mode picked
 * by m_opening.rejim. The constructor builds the widgets and ends with load(), which fetches the
 * template, fills the pages and selects a tab; exec() then shows the window unless loading gave
 * up. Keys arrive through eventFilter() and handleKey(), toolbar clicks through the two Toolbar1
 * handlers, and both lead to the same m_editing commands or to SaveSettingsCommand(). OK, Esc and
 * the close box all end in done(), which settles the result, may ask about unsaved values and
 * stores the placement.
 */
#include "settings_window/settings_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "platform/window_placement.h"
#include "platform/toolbar_icons.h"
#include "settings_window/declarant_views.h"
#include "settings_window/owner_window.h"
#include "settings_window/settings_declarant_menus.h"
#include "settings_window/settings_editing_commands.h"
#include "settings_window/settings_toolbar.h"
#include "settings_window/settings_window_editing.h"
#include "settings_window/settings_window_storage.h"

namespace veredan {
namespace {

// load() reads and done() writes the placement under this key, so changing it loses the positions
// already stored.
const QString kPlacementKey = QStringLiteral("MainM");
// The settings mode has no toolbar, so its page starts higher.
constexpr int kSettingsModeTopOffset = -300;

// Exact, case-sensitive names. activeIsGridOrOverlay() treats these editors like a grid, and
// editCommand() treats them as having no element of their own.
bool isOverlayEditorName(const QString& name) {
    return name == QLatin1String("CmU2") || name == QLatin1String("ICm1") || name == QLatin1String("txtEdit") ||
           name == QLatin1String("CmT");
}

}  // namespace

// m_services is a copy of the struct, but its pointers still refer to the opener's objects, which
// this window never deletes.
SettingsWindow::SettingsWindow(const SettingsWindowOpening& opening, const SettingsWindowServices& services,
                               QWidget* parent)
    : QDialog(parent), m_opening(opening), m_services(services) {
    setObjectName(QStringLiteral("frmMDMulti"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new SettingsToolbar(this);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("SB1"));
    // Must exist before the pages, whose constructor is handed *m_status.
    m_status = std::make_unique<StatusBarSink>(m_statusBar);
    // m_template is still default-constructed here. load() later assigns into the same member
    // instead of replacing it, so its address does not change.
    m_pages = new DocumentPages(m_template.definition, m_state, *services.prompts, *m_status, *services.settings, this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_statusBar);
    if (services.editing) {
        m_editing = services.editing;
    } else {
        // Both branches of the conditional are QString lvalues, so the editing is handed the
        // opener's string or this member itself, not a temporary. The member is still empty now
        // and is filled in load().
        m_ownEditing = new SettingsWindowEditing(*this, services.lineWidth ? *services.lineWidth : m_sTxtLineW,
                                                  services.clipboard, services.symbols);
        m_editing = m_ownEditing;
    }

    // The buttons start hidden and load() shows them in settings mode only. Auto-default is off
    // because a QDialog would otherwise let Enter in a field press one of them.
    auto makeButton = [this](const QString& name, const QString& text, PageRegion region) {
        auto* button = new QPushButton(text, m_pages);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->hide();
        m_pages->setDialogButton(region, button);
        return button;
    };
    m_okButton = makeButton(QStringLiteral("OKButton"), QStringLiteral("OK"), PageRegion::OkButton);
    m_cancelButton = makeButton(QStringLiteral("CancelButton"), QStringLiteral("Отмена"), PageRegion::CancelButton);
    m_helpButton = makeButton(QStringLiteral("Комманда2"), QStringLiteral("Помощь"), PageRegion::HelpButton);
    connect(m_okButton, &QPushButton::clicked, this, [this] { SaveSettingsCommand(true); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] { openUserManual(); });
    connect(m_toolbar, &SettingsToolbar::buttonClicked, this, &SettingsWindow::Toolbar1_ButtonClick);
    connect(m_toolbar, &SettingsToolbar::menuEntryClicked, this, &SettingsWindow::Toolbar1_ButtonMenuClick);

    // Registered before load() runs; the destructor detaches it while the window and its pages
    // still exist.
    m_asOwner = std::make_unique<PagesOwnerWindow>(*this, *m_pages, true);
    attachOwnerWindow(*this, *m_asOwner);
    // Installed on the application because a key press is delivered to the focused child, not to
    // the dialog. eventFilter() therefore sees other windows' events too and must sort them out.
    qApp->installEventFilter(this);
    load();
}

SettingsWindow::~SettingsWindow() {
    qApp->removeEventFilter(this);
    detachOwnerWindow(*this);
    // The editing goes before the pages it watches.
    m_editing = nullptr;
    // Left to the base destructor, this child would be deleted along with the pages, with no order
    // promised here. When the opener supplied its own editing, m_ownEditing is null and the delete
    // does nothing.
    delete m_ownEditing;
}

// The window lives on the stack: loading is finished before exec() starts, and everything is torn
// down before the answer reaches the caller.
bool SettingsWindow::openModal(const SettingsWindowOpening& opening, const SettingsWindowServices& services,
                               QWidget* parent) {
    SettingsWindow window(opening, services, parent);
    return window.exec() == QDialog::Accepted;
}

// m_loaded is set only at the very end. Until then resizeEvent() and setDeclarantFragments() do
// not touch the unfinished pages, and after an early return it stays false.
void SettingsWindow::load() {
    const ScreenLayout screens = currentScreenLayout();
    applyWindowPlacement(*this, restoreWindowPlacement(*m_services.settings, kPlacementKey, screens), screens);

    const bool settingsMode = m_opening.rejim;
    m_toolbar->setVisible(!settingsMode);
    m_statusBar->setVisible(!settingsMode);
    for (QPushButton* button : {m_helpButton, m_cancelButton, m_okButton}) button->setVisible(settingsMode);

    if (!m_services.lineWidth)
        m_sTxtLineW = m_services.settings->value(QStringLiteral("User"), QStringLiteral("sTxtLineW"), QStringLiteral("0,25"));
    // Cleared before the values are loaded, since LoadWindowValues() marks a copy as modified;
    // clearing it afterwards would lose that mark.
    setModified(false);
    m_state.flags.bDocumentLoading = true;

    m_template = BuildSettingsTemplate(m_services.texts, m_services.programFolder, m_opening, findOwnerWindow);
    // Comes before the check for a missing kind or owner, so the notice is handed on even when the
    // window then unloads.
    showFileNotice(prompts(), m_template.tableSettingsNotice);
    if (m_template.kindMissing || m_template.ownerMissing) {
        m_unloaded = true;
        return;
    }
    for (const QString& key : std::as_const(m_template.shownToolbarButtons))
        if (QAction* button = m_toolbar->button(key)) button->setVisible(true);
    if (!m_template.shownToolbarButtons.isEmpty()) setUpDeclarantMenus();
    PageWindowOptions options;
    options.fillsWindow = settingsMode;
    options.frame.topOffset = settingsMode ? kSettingsModeTopOffset : page_layout::kMargin;
    options.frame.dialogButtons = settingsMode;
    options.readOnlyFlags = m_template.redM();
    options.maxLengths = m_template.kolSimvM;
    // The predicate reads the fragments and the selection through this at the time of the call.
    // setDeclarantFragments() therefore only has to lay the page out again, without setting new
    // options.
    if (m_template.bDeclarant03) {
        options.leftOutOfLayout = [this](int field) {
            return LeftOutByFragments(m_template.definition.sFieldKeys.value(field), m_declarantFragments, m_selectedFragment);
        };
    }
    // Has to precede LoadWindowValues(), which already lays out the tabs and needs the offsets,
    // read-only flags and length limits in place.
    m_pages->setWindowOptions(options);
    LoadWindowValues();

    // With focus on the login the second tab is selected; a template with one
    // tab has none, and its only tab is switched to so the page is laid out.
    QTabBar* tabs = m_pages->tabStrip();
    // Tab indexes start at 0, so 1 is the second tab. A strip without a current tab reports -1,
    // which std::max turns into 0.
    if (m_opening.setFocusOnLogin && tabs->count() >= 2) m_pages->selectTab(1);
    else m_pages->selectTab(std::max(tabs->currentIndex(), 0));

    m_state.flags.bDocumentLoading = false;
    m_pages->setFormLoaded(true);
    m_loaded = true;
}

void SettingsWindow::setUpDeclarantMenus() {
    m_declarantMenus = new SettingsDeclarantMenus(this, m_template.bDeclarant03,
                                                  [this](bool fromTop) { relayoutDeclarantPage(fromTop); });
    // A key without a toolbar button is skipped. InstantPopup makes a click open the menu at once
    // instead of triggering the action; picture 5 would load the icon "#5".
    auto attach = [this](const QString& key, QMenu* menu, int picture) {
        QAction* button = m_toolbar->button(key);
        if (!button) return;
        button->setMenu(menu);
        button->setIcon(toolbarIcon(QStringLiteral("#%1").arg(picture)));
        if (auto* tool = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(button)))
            tool->setPopupMode(QToolButton::InstantPopup);
    };
    attach(QStringLiteral("keyDeclarant"), m_declarantMenus->kindMenu(), m_declarantMenus->kindPicture());
    attach(QStringLiteral("keyDeclarantReq"), m_declarantMenus->viewMenu(), m_declarantMenus->viewPicture());
    // The signal does not say which picture changed, so both icons are set again.
    connect(m_declarantMenus, &SettingsDeclarantMenus::picturesChanged, this, [this] {
        if (QAction* b = m_toolbar->button(QStringLiteral("keyDeclarant")))
            b->setIcon(toolbarIcon(QStringLiteral("#%1").arg(m_declarantMenus->kindPicture())));
        if (QAction* b = m_toolbar->button(QStringLiteral("keyDeclarantReq")))
            b->setIcon(toolbarIcon(QStringLiteral("#%1").arg(m_declarantMenus->viewPicture())));
    });
}

// Needs m_declarantMenus. Checked view 0 gives Person, 1 gives Organisation and any other value,
// such as -1, gives None. Each returned field has its main control, caption, note and button
// hidden, as far as they exist.
void SettingsWindow::applyDeclarantRanges() {
    const int view = m_declarantMenus->checkedView();
    const DeclarantView chosen = view == 0 ? DeclarantView::Person : view == 1 ? DeclarantView::Organisation
                                                                              : DeclarantView::None;
    for (int field : ApplyDeclarantRanges(m_template.definition, chosen)) {
        for (int part : {kElementMain, kElementCaption, kElementNote, kElementButton})
            if (QWidget* control = m_pages->control(field, part)) control->hide();
    }
}

// Keeps the current section and copy. With fromTop the page also starts again at element 0 with
// the scroll bar at 0; without it both stay where they are.
void SettingsWindow::relayoutDeclarantPage(bool fromTop) {
    if (fromTop) {
        m_state.lLastShownElement = 0;
        m_pages->pageScrollBar()->setValue(0);
    }
    applyDeclarantRanges();
    m_pages->LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
    applyDeclarantRanges();  // the layout shows what it places; the other block stays hidden
}

// Before loading ends the values are only stored, and the first layout picks them up. With
// declarant menus the relayout goes through relayoutDeclarantPage(), because a bare LayoutPage()
// would show the block that should stay hidden.
void SettingsWindow::setDeclarantFragments(const QStringList& fragments, int selected) {
    m_declarantFragments = fragments;
    m_selectedFragment = selected;
    if (!m_loaded || m_unloaded) return;
    if (m_declarantMenus) {
        relayoutDeclarantPage(true);
        return;
    }
    m_state.lLastShownElement = 0;
    m_pages->pageScrollBar()->setValue(0);
    m_pages->LayoutPage(m_state.sCurrentSectionKey, m_state.lCurrentCopy);
}

// QDialog::exec() would show the window, so an unloaded one answers here; setResult() keeps
// result() in step with the returned value.
int SettingsWindow::exec() {
    if (m_unloaded) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void SettingsWindow::openUserManual() const {
    if (m_services.openUserManual) m_services.openUserManual();
}

// Change the mark through this method: setting the flag alone leaves the title with a stale or
// missing " *".
void SettingsWindow::setModified(bool modified) {
    m_state.flags.bModified = modified;
    refreshTitle();
}

void SettingsWindow::refreshTitle() {
    setWindowTitle(m_opening.formname + (m_state.flags.bModified ? QStringLiteral(" *") : QString()));
}

int SettingsWindow::elementOfKey(const QString& fieldKey) const {
    return elementNumber(1, m_template.definition.НомерЗакладки(fieldKey));
}

void SettingsWindow::focusLogin() {
    if (QWidget* login = m_pages->control(elementOfKey(QStringLiteral("МПЛогин")), kElementMain)) login->setFocus();
}

// When opened with setFocusOnLogin, each resize after loading puts the focus on the login again,
// even if the user had moved it elsewhere.
void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_loaded) return;
    if (m_opening.setFocusOnLogin) focusLogin();
}

bool SettingsWindow::SaveSettingsCommand(bool bClose) {
    // What a cell editor shows is saved with the rest; while its own question waits, nothing is.
    if (!m_pages->commitPlacedEditor()) return false;
    if (!m_services.storage) {
        // Never report a save that did not happen.
        m_services.prompts->message({QStringLiteral("При сохранении данных произошла ошибка: хранилище настроек не подключено."),
                                     MessageButtons::Ok, MessageIcon::Exclamation, 1});
        return false;
    }
    // A refused or failed save leaves the window open and the modified mark as it was.
    if (!m_services.storage->saveValues(m_template, m_opening, *m_pages)) return false;
    setModified(false);
    if (bClose) {
        // Must be set before accept(), because done() turns an accepted result into a rejected one
        // while m_saved is false.
        m_saved = true;
        accept();
    }
    return true;
}

// AskToSaveValues() answers nothing for unmodified values, which does not equal Cancel, so the
// window closes. It answers Cancel also when a Yes could not be saved; returning here then keeps
// the window open and its placement unstored.
void SettingsWindow::done(int result) {
    // Only a save that closes gives the result true; Esc, Отмена and the close box give false.
    if (result == QDialog::Accepted && !m_saved) result = QDialog::Rejected;
    // Document mode asks to save what changed; the settings mode never asks.
    if (!m_opening.rejim && result == QDialog::Rejected && AskToSaveValues() == Answer::Cancel) return;
    // Taken before QDialog::done() hides the window, and at most once even if done() runs again.
    if (!m_placementStored) {
        m_placementStored = true;
        storeWindowPlacement(*m_services.settings, kPlacementKey, windowPlacementOf(*this, currentScreenLayout()));
    }
    QDialog::done(result);
}

// The event is ignored so that done() alone decides whether the window goes away; accepting it
// would close the window even after a Cancel.
void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The close box is a close without saving.
    event->ignore();
    reject();
}

// Climbs from the focused widget through its parents up to this window, so an editor nested inside
// a grid "FG1" counts as the grid.
bool SettingsWindow::activeIsGridOrOverlay() const {
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("FG")) || isOverlayEditorName(w->objectName())) return true;
    }
    return false;
}

// Acts only when a control named "Text..." has the focus, belongs to the certificate field and is
// not empty; otherwise it returns without asking.
void SettingsWindow::certificateRule() {
    QWidget* active = QApplication::focusWidget();
    if (!active || !active->objectName().startsWith(QLatin1String("Text"))) return;
    const int element = ЭлементНомер(active);
    if (element < 0) return;
    if (m_template.definition.sFieldKeys.value(fieldIndexOfElement(element)) != QStringLiteral("МПСертификат")) return;
    // The field may be a one-line or a multi-line editor. Any other widget yields an empty value,
    // so no question appears.
    auto* line = qobject_cast<QLineEdit*>(active);
    auto* text = qobject_cast<QPlainTextEdit*>(active);
    const QString value = line ? line->text() : text ? text->toPlainText() : QString();
    if (value.isEmpty()) return;
    if (m_services.prompts->message({QStringLiteral("Удалить сертификат?"), MessageButtons::YesNo,
                                     MessageIcon::Question, 1}) != Answer::Yes)
        return;
    if (line) line->clear();
    if (text) text->clear();
}

// The result tells eventFilter() whether to swallow the key. It comes from settingsKeyConsumed(),
// not from the action's success, so a failed save still consumes its key; only the two row
// deletions override it.
bool SettingsWindow::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const QWidget* focus = QApplication::focusWidget();
    const bool gridItself = focus && focus->objectName().startsWith(QLatin1String("FG"));
    const SettingsKeyAction action =
        settingsKeyAction(key, modifiers, !m_opening.rejim, activeIsGridOrOverlay(), gridItself);
    bool consumed = settingsKeyConsumed(action);
    switch (action) {
    case SettingsKeyAction::None: break;
    case SettingsKeyAction::Close: reject(); break;
    case SettingsKeyAction::Calculate: m_editing->calculate(); break;
    case SettingsKeyAction::Help:
        openUserManual();
        break;
    case SettingsKeyAction::CertificateRule: certificateRule(); break;
    // If no rows were deleted, handled stays false and the key travels on to the focused control,
    // where it can do its ordinary work.
    case SettingsKeyAction::DeleteRows: {
        bool handled = false;
        m_editing->deleteRows(true, handled);
        consumed = handled;
        break;
    }
    case SettingsKeyAction::ShiftDeleteRows: {
        bool handled = false;
        m_editing->shiftDeleteRows(handled);
        consumed = handled;
        break;
    }
    case SettingsKeyAction::InsertRows: m_editing->insertRows(); break;
    case SettingsKeyAction::Copy: m_editing->copySelection(); break;
    case SettingsKeyAction::PasteKey: m_editing->paste(false); break;
    case SettingsKeyAction::PasteInsert: m_editing->paste(true); break;
    case SettingsKeyAction::Save: SaveSettingsCommand(false); break;
    }
    return consumed;
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // While another window is active, such as a message box above this one, its keys must not run
    // commands here.
    if (event->type() != QEvent::KeyPress || !isActiveWindow()) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Each key once: at the focused control of this window (or the window itself).
    QWidget* focus = QApplication::focusWidget();
    // Qt offers an ignored key press to the parent widgets in turn, and an application filter sees
    // every delivery. Without this test one press in a line edit could run its command again for
    // each parent.
    if (!widget || widget->window() != this || (focus ? widget != focus : widget != this))
        return QDialog::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    return handleKey(keyEvent->key(), keyEvent->modifiers());
}

// Looks for a field of kind "Исправить" followed by a read-only field, and runs the button of the
// first one whichever of the two has the focus.
void SettingsWindow::editCommand() {
    const DocumentDefinition& d = m_template.definition;
    QWidget* active = QApplication::focusWidget();
    const bool overlay = active && isOverlayEditorName(active->objectName());
    const int n = overlay ? -1 : ЭлементНомер(active);
    // Flags and kinds are stored per field, not per copy, so the copy's share of the element
    // number is taken off.
    auto field = [](int element) { return element % kFieldsPerCopy; };
    const int upperBound = d.fieldCount() - 1;
    if (n >= 0) {
        if (n < upperBound && m_template.redM().value(field(n + 1)) == QLatin1String("1") &&
            d.sFieldControlKinds.value(field(n)) == QStringLiteral("Исправить")) {
            m_editing->runFieldButton(n);
            return;
        }
        // Here the focus is on the read-only half. With element 5 flagged "1" and element 4 of
        // kind "Исправить", the button of 4 gets the focus and is run. The first test keeps
        // element 0 from looking at -1.
        if (n - 1 >= 0 && m_template.redM().value(field(n)) == QLatin1String("1") &&
            d.sFieldControlKinds.value(field(n - 1)) == QStringLiteral("Исправить")) {
            if (QWidget* button = m_pages->control(n - 1, kElementButton)) button->setFocus();
            m_editing->runFieldButton(n - 1);
            return;
        }
    }
    // Reached when the focus is on no such pair, including when an overlay editor has it.
    m_pages->УбратьКомбо();
}

void SettingsWindow::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("Clear")) m_editing->clearFields(-1);
    else if (key == QLatin1String("Undo")) m_editing->undo();
    else if (key == QLatin1String("Paste")) m_editing->paste(true);
    else if (key == QLatin1String("Copy")) m_editing->copySelection();
    else if (key == QLatin1String("keyPod")) {
        // The panel is switched first so that Form_Resize() works with its new state.
        if (QAction* pod = m_toolbar->button(key)) m_pages->setInfoPanelShown(pod->isChecked());
        m_pages->Form_Resize();
    } else if (key == QLatin1String("keyRed")) editCommand();
    else if (key == QLatin1String("Help")) {
        openUserManual();
    } else if (key == QLatin1String("RAdd")) m_editing->addSection();
    else if (key == QLatin1String("RDel")) m_editing->deleteSection();
    else if (key == QLatin1String("Calculate")) m_editing->calculate();
    else if (key == QLatin1String("RowDel")) {
        // Unlike the Delete key, the button passes false, and handled is dropped because there is
        // no key press to pass on.
        bool handled = false;
        m_editing->deleteRows(false, handled);
    } else if (key == QLatin1String("RowAdd")) m_editing->insertRows();
    else if (key == QLatin1String("Open")) m_status->showStatus(QStringLiteral("Файл не открыт."));
    else if (key == QLatin1String("Save")) SaveSettingsCommand(false);
    else if (key == QLatin1String("SaveClose")) SaveSettingsCommand(true);
    else if (key == QLatin1String("keySim")) m_editing->insertSymbol();
    else if (key == QLatin1String("New")) {
        // The fresh pages' own writes are no edits.
        m_state.flags.bDocumentLoading = true;
        СоздатьФайл();
        m_state.flags.bDocumentLoading = false;
    }
    // The popup menus of the request views and the other keys belong
    // to the document mode's own commands, which this window does not carry.
}

// Only keyClearPrint and keyClearXML differ from the plain buttons, by passing 0 and 1 to
// clearFields(). The other entries make the same calls as Clear, Calculate, Copy and Paste, so a
// change to one belongs in both handlers.
void SettingsWindow::Toolbar1_ButtonMenuClick(const QString& key) {
    if (key == QLatin1String("keyClear")) m_editing->clearFields(-1);
    else if (key == QLatin1String("keyClearPrint")) m_editing->clearFields(0);
    else if (key == QLatin1String("keyClearXML")) m_editing->clearFields(1);
    else if (key == QLatin1String("Calculate")) m_editing->calculate();
    else if (key == QLatin1String("keyCopy")) m_editing->copySelection();
    else if (key == QLatin1String("keyP")) m_editing->paste(true);
}

}  // namespace veredan
