/*
 * Builds the toolbar from the tables returned by toolbarButtons() and toolbarMenuItems(), then
 * adjusts it to the stored settings. The constructor makes the buttons, their menus and a hidden
 * document-name box; prepareAtLoad later changes visibility, presses keyPod, places the box and
 * adds the recent files. Three hashes under the button key hold actions, buttons and menus, and
 * the other methods find their targets through them. Clicks leave as signals that carry a key or
 * an item, so no command runs here. The Open menu must hold no recent files when prepareAtLoad
 * starts, because its size is then taken as the count of its own items.
 */
#include "shell/main_toolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "platform/settings_store.h"
#include "platform/toolbar_icons.h"
#include "shell/toolbar_layout.h"

namespace veredan {
namespace {

// Twips to pixels at the widget's logical resolution.
int twipsToPixels(const QWidget* widget, double twips) {
    // A twip is 1/1440 of an inch: at 96 dpi, 120 twips give 8 pixels and 720 give 48.
    return qRound(twips * widget->logicalDpiX() / 1440.0);
}

}  // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    addButtons();

    // An empty widget serves as a spacer, whose width placeFileNameBox sets once the button sizes
    // can be asked for.
    m_fileGap = new QWidget(this);
    m_fileGap->setObjectName(QStringLiteral("FrameFileGap"));
    m_fileGapAction = addWidget(m_fileGap);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FrameFile"));
    auto* label = new QLabel(QStringLiteral("Файл:"), frame);
    label->setObjectName(QStringLiteral("LabelFile"));
    m_fileName = new QLineEdit(QStringLiteral("План 1"), frame);
    m_fileName->setObjectName(QStringLiteral("TextFile"));
    m_fileName->setToolTip(QStringLiteral("Введите имя файла"));
    m_fileName->setMinimumWidth(220);
    m_fileName->setMaximumWidth(420);
    auto* layout = new QHBoxLayout(frame);
    // placeFileNameBox counts on zero spacing: the text box then starts exactly where the label's
    // fixed width ends.
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(m_fileName, 1);
    m_fileFrameAction = addWidget(frame);
    // The box is shown once the load step has placed it.
    m_fileGapAction->setVisible(false);
    // A widget in a toolbar is shown and hidden through the action addWidget returned, which is
    // why both actions are kept.
    m_fileFrameAction->setVisible(false);
}

void MainToolbar::addButtons() {
    for (const ToolbarButtonDesign& design : toolbarButtons()) {
        QAction* action = nullptr;
        if (design.style == ToolButtonStyle::Separator) {
            action = addSeparator();
        } else {
            auto* toolButton = new QToolButton(this);
            toolButton->setObjectName(design.key);
            toolButton->setToolTip(design.toolTip);
            toolButton->setIcon(toolbarIcon(design.picture));
            toolButton->setAutoRaise(true);
            if (design.style == ToolButtonStyle::Check) toolButton->setCheckable(true);
            if (design.style == ToolButtonStyle::DropDown) {
                toolButton->setPopupMode(QToolButton::MenuButtonPopup);
                toolButton->setMenu(buildMenu(design.key));
            }
            // The handler gets its own copy of the key, so it does not depend on the table entry
            // the loop refers to.
            const QString key = design.key;
            connect(toolButton, &QToolButton::clicked, this, [this, key] { emit buttonClicked(key); });
            action = addWidget(toolButton);
            m_buttons.insert(design.key, toolButton);
        }
        action->setObjectName(design.key);
        action->setVisible(design.shownInDesign);
        // Separators with a key are registered too, so a load-time change can reach them. An entry
        // without a key cannot be looked up, and for a repeated key the first action stays.
        if (!design.key.isEmpty() && !m_actions.contains(design.key)) m_actions.insert(design.key, action);
    }
}

QMenu* MainToolbar::buildMenu(const QString& buttonKey) {
    auto* menu = new QMenu(this);
    menu->setObjectName(buttonKey + QStringLiteral("Menu"));
    // The menu must be registered before the loop, since insertMenuItem finds it through m_menus.
    m_menus.insert(buttonKey, menu);
    for (const ToolbarMenuItemDesign& item : toolbarMenuItems(buttonKey)) {
        // One past the present size appends, so the items keep the order of the table and the last
        // action below is the one just added.
        insertMenuItem(buttonKey, static_cast<int>(menu->actions().size()) + 1, item.text, item.key);
        menu->actions().constLast()->setVisible(item.shownInDesign);
    }
    connect(menu, &QMenu::triggered, this, [this, buttonKey, menu](QAction* action) {
        // The position is worked out at the click, so items inserted after the menu was built are
        // counted, as are separators and hidden items.
        const int index = static_cast<int>(menu->actions().indexOf(action)) + 1;
        emit menuItemClicked({buttonKey, action->data().toString(), action->text(), index});
    });
    return menu;
}

QToolButton* MainToolbar::button(const QString& key) const { return m_buttons.value(key); }

QAction* MainToolbar::buttonAction(const QString& key) const { return m_actions.value(key); }

bool MainToolbar::isButtonShown(const QString& key) const {
    const QAction* action = buttonAction(key);
    // This reads the action's own flag, not whether the button is on the screen, so it also
    // answers before the window is shown.
    return action && action->isVisible();
}

QStringList MainToolbar::shownButtonKeys() const {
    QStringList keys;
    // The table is walked instead of m_buttons because a hash has no order of its own.
    for (const ToolbarButtonDesign& design : toolbarButtons()) {
        if (design.style != ToolButtonStyle::Separator && isButtonShown(design.key)) keys.append(design.key);
    }
    return keys;
}

QMenu* MainToolbar::menu(const QString& buttonKey) const { return m_menus.value(buttonKey); }

QAction* MainToolbar::menuItem(const QString& buttonKey, int position) const {
    const QMenu* target = menu(buttonKey);
    // Positions count from 1 and include hidden items and separators; an unknown menu or a
    // position outside it gives nullptr.
    if (!target || position < 1 || position > target->actions().size()) return nullptr;
    return target->actions().at(position - 1);
}

bool MainToolbar::insertMenuItem(const QString& buttonKey, int position, const QString& text,
                                 const QString& key) {
    QMenu* target = menu(buttonKey);
    if (!target) return false;
    const QList<QAction*> actions = target->actions();
    // In a menu of five items, positions 1 to 5 insert before an item, 6 appends and 7 is refused.
    if (position < 1 || position > actions.size() + 1) return false;
    // A separator carries no text: the menu would draw it beside the line.
    const bool separator = text == QLatin1String("-");
    // The menu is the parent of the action and deletes it.
    auto* action = new QAction(separator ? QString() : text, target);
    action->setData(key);
    if (!key.isEmpty()) action->setObjectName(key);
    action->setSeparator(separator);
    // For one past the end, value() gives nullptr, and insertAction appends when it has no action
    // to insert before.
    target->insertAction(actions.value(position - 1, nullptr), action);
    return true;
}

void MainToolbar::prepareAtLoad(const SettingsStore& settings) {
    applyVisibilityChanges();
    // The qualifier picks the namespace function that takes the stored text; the plain name would
    // find the member without parameters.
    setInformationPanelPressed(
        veredan::informationPanelPressed(settings.value(kUserSection, QStringLiteral("fghjk"), QStringLiteral("0"))));
    placeFileNameBox();
    loadRecentFiles(settings);
}

void MainToolbar::applyVisibilityChanges() {
    for (const ToolbarVisibilityChange& change : toolbarLoadChanges()) {
        QAction* action = change.target == ToolbarVisibilityChange::Target::Button
                              ? buttonAction(change.buttonKey)
                              : menuItem(change.buttonKey, change.menuPosition);
        // A change whose button or menu item does not exist is skipped.
        if (action) action->setVisible(change.visible);
    }
}

bool MainToolbar::informationPanelPressed() const {
    const QToolButton* pod = button(QStringLiteral("keyPod"));
    return pod && pod->isChecked();
}

void MainToolbar::setInformationPanelPressed(bool pressed) {
    // setChecked does not emit clicked, so setting the state from code sends no buttonClicked.
    if (QToolButton* pod = button(QStringLiteral("keyPod"))) pod->setChecked(pressed);
}

bool MainToolbar::portalPressed() const {
    const QToolButton* portal = button(QStringLiteral("keyPortal"));
    return portal && portal->isChecked();
}

void MainToolbar::placeFileNameBox() {
    // The box starts half a Help width and half a keyPod width after keyPod;
    // inside it the label stands at 120 twips and the text box at 720 twips.
    const QToolButton* help = button(QStringLiteral("Help"));
    const QToolButton* pod = button(QStringLiteral("keyPod"));
    // Size hints are used because the toolbar may not be laid out yet. Hints of 30 and 34 pixels
    // give a gap of 32; if either button is missing the gap is 0.
    const int gap = (help && pod) ? qRound(0.5 * help->sizeHint().width() + 0.5 * pod->sizeHint().width()) : 0;
    m_fileGap->setFixedWidth(gap);
    auto* frame = m_fileName->parentWidget();
    const int labelLeft = twipsToPixels(frame, 120);
    const int textLeft = twipsToPixels(frame, 720);
    // At 96 dpi the margin is 8 pixels and the label 40 wide, which puts the text box at 48.
    frame->layout()->setContentsMargins(labelLeft, 0, 0, 0);
    frame->findChild<QLabel*>(QStringLiteral("LabelFile"))->setFixedWidth(textLeft - labelLeft);
    m_fileGapAction->setVisible(true);
    m_fileFrameAction->setVisible(true);
}

void MainToolbar::loadRecentFiles(const SettingsStore& settings) {
    const QString open = QStringLiteral("Open");
    // Taken before the first insertion: runMenuItem uses this count to tell recent files from the
    // menu's own items.
    m_openMenuFixed = menu(open) ? static_cast<int>(menu(open)->actions().size()) : 0;
    for (int digit = 0; digit <= 9; ++digit) {
        const QString file = settings.value(kUserSection, QStringLiteral("LastFiles%1").arg(digit));
        if (file.isEmpty()) continue;
        if (digit == 0) insertMenuItem(open, m_openMenuFixed + 1, QStringLiteral("-"));
        // With four own items the separator is at 5, LastFiles0 at 6 and LastFiles1 at 7. The list
        // ends at the first empty entry, because the positions of later ones lie beyond one past
        // the end and insertMenuItem refuses them.
        insertMenuItem(open, m_openMenuFixed + 2 + digit, file);
    }
}

}  // namespace veredan
