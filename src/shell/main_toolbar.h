#pragma once

#include <QHash>
#include <QString>
#include <QToolBar>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

namespace veredan {

class SettingsStore;

// A menu item that was clicked: its button, key (empty for separators and
// recent files), text and 1-based position in the menu.
struct ToolbarMenuItem {
    QString buttonKey;
    QString key;
    QString text;
    int index = 0;
};

// The main window's toolbar: the designed buttons with their keys, tool tips,
// pictures and drop-down menus, and the document-name box in the same row.
// A button click is reported by its key; a menu item click by its item.
class MainToolbar final : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    QToolButton* button(const QString& key) const;   // nullptr for a separator or unknown key
    QAction* buttonAction(const QString& key) const;  // the toolbar entry, separators included
    bool isButtonShown(const QString& key) const;
    QStringList shownButtonKeys() const;  // keys of the shown buttons, left to right
    QMenu* menu(const QString& buttonKey) const;

    // The load-time changes, in order: visibility, the information-panel
    // button from "fghjk", the document-name box, the recent-file items.
    void prepareAtLoad(const SettingsStore& settings);

    bool informationPanelPressed() const;
    void setInformationPanelPressed(bool pressed);
    bool portalPressed() const;

    // The document-name box "TextFile" (the plan name).
    QLineEdit* fileNameBox() const { return m_fileName; }

    // Number of the Open menu's own items; recent files follow a separator
    // at position openMenuFixed() + 1.
    int openMenuFixed() const { return m_openMenuFixed; }

    // Inserts an item at a 1-based position of a button's menu; "-" makes a
    // separator. A position beyond one past the end inserts nothing.
    bool insertMenuItem(const QString& buttonKey, int position, const QString& text,
                        const QString& key = QString());

signals:
    void buttonClicked(const QString& key);
    void menuItemClicked(const veredan::ToolbarMenuItem& item);

private:
    void addButtons();
    QMenu* buildMenu(const QString& buttonKey);
    void applyVisibilityChanges();
    void placeFileNameBox();
    void loadRecentFiles(const SettingsStore& settings);
    QAction* menuItem(const QString& buttonKey, int position) const;

    QHash<QString, QAction*> m_actions;
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, QMenu*> m_menus;
    QWidget* m_fileGap = nullptr;
    QAction* m_fileGapAction = nullptr;
    QAction* m_fileFrameAction = nullptr;
    QLineEdit* m_fileName = nullptr;
    int m_openMenuFixed = 0;
};

}  // namespace veredan
