#pragma once

#include <QObject>
#include <QPoint>

class QKeyEvent;

namespace veredan {

class DocumentPages;
class Prompts;

// What the field events ask of the window that shows the pages: the main
// window here, the settings window later.
class FieldEventHost {
public:
    virtual ~FieldEventHost() = default;
    // The program itself is filling the whole document (new or read): no
    // change of a control is the user's then.
    virtual bool fillingDocument() const { return false; }
    // ЗаголовокОкна: the title after the modified mark was set.
    virtual void refreshTitle() {}
    // запомнитьПараметрыXML: gathers the XML output settings again.
    virtual void rememberXmlParameters() {}
    // The kept-column-widths box "МПШиринаГраф" was clicked to this state.
    virtual void columnWidthSettingClicked(bool /*ticked*/) {}
    // The single-folder box "МПВсеФайлыОдинПуть": locks or unlocks the folder
    // fields, and with fill also fills the plan folder field.
    virtual void applySingleFolderOption(bool /*fill*/) {}
    // Opens the permitted land-use list for the field at a screen position.
    virtual void showLandUseMenu(int /*element*/, const QPoint& /*globalPosition*/) {}
    // A field whose text is kept as it stands when the focus leaves it
    // (besides browse and password fields, which always keep theirs).
    virtual bool keepsTextOnLeaving(int /*element*/) const { return false; }
    // The user clicked the check box of this element (after the mark was set).
    virtual void checkBoxClickedByUser(int /*element*/) {}
    // A key reached the one-line text box of this element (Enter excepted);
    // true when the window used it and the box must not see it.
    virtual bool textKeyPressed(int /*element*/, QKeyEvent& /*event*/) { return false; }
};

// The editing rules every field of the pages obeys, keyed by element number:
// an edit marks the document modified and refreshes the title (and, outside
// loading, the XML output settings); leaving a field tidies its text; Enter
// walks on to the next field; the two settings boxes act when clicked; a
// right click on a permitted-use field opens the land-use list instead of the
// box's own menu. Hints on focus are the pages' own.
//
// The handlers are public so that other windows and the tests drive them the
// way the controls' signals do.
class FieldEvents final : public QObject {
    Q_OBJECT
public:
    FieldEvents(DocumentPages& pages, FieldEventHost& host, QObject* parent = nullptr);

    // The window's questions: an impossible date typed into a date field is
    // refused with a message through them. Without, it is refused silently.
    void setPrompts(Prompts* prompts) { m_prompts = prompts; }

    // Connects every field control of the built pages (once per control);
    // call again after controls were built.
    void watchControls();

    // Text_Change, TextM_Change: mark modified; XML refresh unless loading.
    void textChanged(int element);
    // Cm_Change: nothing while loading; otherwise mark modified and refresh XML.
    void comboTextChanged(int element);
    // Cm_Click: mark modified; XML refresh unless loading.
    void comboChosen(int element);
    // DT_Change: mark modified.
    void dateChanged(int element);
    // Ch_Click: acts for the check box that has the focus (a click focuses it).
    void checkBoxClicked(int element);
    // LostFocus of a text or combo field: CleanCellText, written back only
    // when it differs; browse fields ("Обзор") keep their text as chosen.
    // A text date field ("ТекстДата") holding an impossible date gets back
    // the text it had when the user entered it, after a message.
    void fieldLeft(int element);
    // An impossible date was typed into a date picker (which kept its date).
    void impossibleDateTyped(const QString& text);
    // Enter in a one-line text field, a combo, a check box or a date field.
    void enterPressed(int element);
    // A right click on a text field; true when it opened a popup list.
    bool rightClicked(int element, const QPoint& globalPosition);

    // lPopupElement: the field the last popup list was opened on.
    int popupElement() const { return m_popupElement; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markModified(bool refreshXml);
    QString fieldKey(int element) const;

    DocumentPages& m_pages;
    FieldEventHost& m_host;
    Prompts* m_prompts = nullptr;
    int m_popupElement = -1;
    // The field the focus entered last and its text then.
    int m_enteredElement = -1;
    QString m_textAtEntry;
};

}  // namespace veredan
