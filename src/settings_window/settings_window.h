#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "document/document_state.h"
#include "platform/prompts.h"
#include "settings_window/settings_template.h"
#include "settings_window/settings_window_keys.h"
#include "settings_window/settings_window_opening.h"

class QPushButton;
class QStatusBar;

namespace veredan {

class DocumentPages;
class PagesOwnerWindow;
class SettingsDeclarantMenus;
class SettingsEditingCommands;
class SettingsStore;
class SettingsToolbar;
class SettingsWindowEditing;
class SettingsWindowStorage;
class StatusSink;
class SymbolChooser;
class TextClipboard;

// What the settings window works with; the opener keeps these alive while the window is open.
struct SettingsWindowServices {
    Prompts* prompts = nullptr;
    SettingsStore* settings = nullptr;       // the per-user settings: placement, "sTxtLineW"
    // The main window's sTxtLineW, which the line-width question offers and
    // overwrites; nullptr: the window reads its own from the settings.
    QString* lineWidth = nullptr;
    SettingsWindowStorage* storage = nullptr;
    SettingsEditingCommands* editing = nullptr;  // nullptr: the window's own field and grid editing
    TextClipboard* clipboard = nullptr;          // nullptr: the system clipboard
    SymbolChooser* symbols = nullptr;            // nullptr: the symbol dialog
    QString programFolder;                   // iniMvrd.txt is read from here
    // The main window's "МПШиринаГраф" (keep the column widths); nothing when it cannot be read.
    std::optional<bool> keepColumnWidths;
    SettingsTemplateTexts texts = SettingsTemplateTexts::builtin();
    std::function<void()> openUserManual;    // F1, "Помощь", "Help"
};

// The settings window (frmMDMulti): a second editor on the main window's page
// code, opened modally. In settings mode it shows one tab with the template's
// fields and the buttons OK, Отмена and Помощь; its toolbar and status bar are
// hidden. Its result is true only when OK saved the values.
class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    SettingsWindow(const SettingsWindowOpening& opening, const SettingsWindowServices& services,
                   QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Creates a window, shows it modally and drops it afterwards; answers
    // whether OK saved the values.
    static bool openModal(const SettingsWindowOpening& opening, const SettingsWindowServices& services,
                          QWidget* parent);

    const SettingsWindowOpening& opening() const { return m_opening; }
    const SettingsTemplate& settingsTemplate() const { return m_template; }
    DocumentPages& pages() const { return *m_pages; }
    SettingsToolbar* toolbar() const { return m_toolbar; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* helpButton() const { return m_helpButton; }
    const QString& lineWidthText() const { return m_services.lineWidth ? *m_services.lineWidth : m_sTxtLineW; }
    Prompts& prompts() const { return *m_services.prompts; }
    SettingsStore& settingsStore() const { return *m_services.settings; }
    const QString& programFolder() const { return m_services.programFolder; }
    std::optional<bool> keepColumnWidths() const { return m_services.keepColumnWidths; }
    // The window's own field and grid editing; nullptr when the opener gave its own commands.
    SettingsWindowEditing* editing() const { return m_ownEditing; }
    // F1, "Помощь", "Help".
    void openUserManual() const;

    // NoSaveM: the values changed since they were loaded or saved.
    bool modified() const { return m_state.flags.bModified; }
    void setModified(bool modified);
    // ЗаголовокОкна: formname, then " *" while modified.
    void refreshTitle();

    // The element of a field key in copy 1; -1 when the template lacks it.
    int elementOfKey(const QString& fieldKey) const;

    // СоздатьФайл: a fresh page set: every copy reset, the pages of the
    // present copies built and laid out, the default table rows of tablM.txt,
    // the first tab, the built-in column widths unless the main window keeps
    // them. Asks nothing and leaves the modified mark as it is.
    void СоздатьФайл();
    // AskToSaveValues: nothing while unmodified; else asks whether to save
    // and answers Yes, No or Cancel (also for a Yes whose save failed).
    std::optional<Answer> AskToSaveValues();
    // ReloadValues: unless the save question is cancelled, the values are
    // loaded again onto a fresh page set.
    void ReloadValues();
    // СохранитьЛист and ЗагрузитьЛист: a run of fields of a section kept in
    // the per-user settings (see settings_page_values.h); the tables of the
    // stored runs are gathered in pageValuesText().
    void СохранитьЛист(const QString& sectionKey, const QString& firstKey, const QString& lastKey);
    void ЗагрузитьЛист(const QString& sectionKey, const QString& firstKey, const QString& lastKey);
    const QString& pageValuesText() const { return m_pageValuesText; }

    // SaveSettingsCommand: saves; closes with the result true when bClose is
    // set and the save succeeded.
    bool SaveSettingsCommand(bool bClose);
    // Toolbar1_ButtonClick and Toolbar1_ButtonMenuClick.
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);

    // Runs a key as if pressed in the window; true when the window consumed it.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    void done(int result) override;
    // A document-mode window whose kind or owner is missing unloads while
    // loading: it is never shown and its result is false.
    bool unloaded() const { return m_unloaded; }
    // The declarant popups of a declarant request; nullptr for other kinds.
    SettingsDeclarantMenus* declarantMenus() const { return m_declarantMenus; }
    // The key fragments of a "Declarant03" page and the one chosen: the page
    // leaves out the fields of the other fragments and is laid out again.
    // Empty by default, so nothing is left out.
    void setDeclarantFragments(const QStringList& fragments, int selected);
    int exec() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    // LoadWindowValues: a fresh page set filled by the storage, every tab
    // laid out, the grids numbered, the built-in column widths unless kept;
    // marked modified only for a copy. The caller then shows a tab.
    void LoadWindowValues();
    // Reset, build and watch the pages of the present copies.
    void buildPageSet();
    void showBuiltinColumnWidthsUnlessKept();
    void editCommand();
    void certificateRule();
    void focusLogin();
    bool activeIsGridOrOverlay() const;

    SettingsWindowOpening m_opening;
    SettingsWindowServices m_services;
    SettingsTemplate m_template;
    DocumentState m_state;
    std::unique_ptr<StatusSink> m_status;
    SettingsWindowEditing* m_ownEditing = nullptr;  // a child of this window
    SettingsEditingCommands* m_editing = nullptr;
    SettingsToolbar* m_toolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    DocumentPages* m_pages = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QString m_sTxtLineW;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_placementStored = false;
    bool m_unloaded = false;
    std::unique_ptr<PagesOwnerWindow> m_asOwner;
    SettingsDeclarantMenus* m_declarantMenus = nullptr;  // a child of this window
    QString m_pageValuesText;
    QStringList m_declarantFragments;
    int m_selectedFragment = 0;
    void setUpDeclarantMenus();
    void relayoutDeclarantPage(bool fromTop);
    void applyDeclarantRanges();  // how a window opened from this one reads it
};

}  // namespace veredan
