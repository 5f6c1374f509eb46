#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

#include "platform/prompts.h"
#include "platform/status_sink.h"

class QAction;
class QPlainTextEdit;
class QToolBar;

namespace veredan {

// The text and protocol window: shows an error protocol or the text of an
// electronic document, lets the user search and edit it, and carries the
// document commands (new, open, save, save as, sign, ZIP archive).
//
// The opener sets the public variables and calls load(). The window's keys
// are previewed at window level before its controls see them; every
// question goes through the prompts.
class TextEditorWindow final : public QMainWindow {
public:
    explicit TextEditorWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~TextEditorWindow() override;

    // Set by the opener before load().
    QString txt;         // the text shown at load; after a file is opened, its text; the modified mark's reference
    bool sLog = false;   // the text is an error protocol: document buttons hidden, the save question speaks of it
    QString sd;          // folder of the text, without a final separator
    QString sfl;         // file name of the text
    QString sOpPath;     // start folder of the open dialog; sd at load
    bool sEncode = false;  // the text came from (and is saved back to) a UTF-8 file; else Windows-1251
    qint16 sAct = 0;     // the opener's action code; kept for the opener

    // Shows txt, sets the caption, hides the document buttons of a protocol,
    // shows the caret line and takes 0.75 of the screen.
    void load();

    // The commands.
    bool СохранитьФайл(const QString& s);  // writes the text to s in the encoding it came in
    void Заголовок();                      // caption: sd, "/", sfl; removes the modified mark
    void Создать();
    void Открыть();
    void ОткрытьФайл(const QString& sFile);
    void СохранитьКак();
    void НайтиТекст(bool bAsk);
    void Отменить();                       // undo in the focused editor
    void РазмерШрифта(bool bLarger);
    void Подписать();
    void СоздатьАрхив();
    // The save question of a modified text: Yes saves, and saved tells whether
    // that worked. The answer is Yes, No or Cancel.
    Answer ЗапроситьСохранение(bool& saved);
    void ПоказатьСтроку();                 // "Строка N" of the caret

    QPlainTextEdit* Text1() const { return m_text; }
    QToolBar* Toolbar1() const { return m_toolbar; }
    QAction* button(const QString& key) const { return m_buttons.value(key); }
    QString statusText() const;            // the first panel of SB1
    bool isMarkedModified() const { return m_marked; }
    // The text as it would be saved: line breaks as CR LF.
    QString currentText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    QAction* addButton(const QString& key, const QString& tooltip);
    void showDocumentButtons(bool visible);
    void setStatus(const QString& text);
    void showText(const QString& text);
    void markIfChanged();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void selectAll();
    void paste();
    bool saveToCurrentPath();
    // Asks the save question when the text is marked modified; false when the
    // user cancelled or the save failed, so the caller stops.
    bool mayDiscardText();
    QString currentPath() const;

    Prompts& m_prompts;
    QPlainTextEdit* m_text = nullptr;
    QToolBar* m_toolbar = nullptr;
    StatusBarSink* m_status = nullptr;
    QHash<QString, QAction*> m_buttons;
    QString sLastSearch;  // the last searched phrase in lower case; empty: the next search asks
    bool m_marked = false;
    bool m_byteOrderMark = false;  // the UTF-8 file began with a byte-order mark; saving keeps it
};

// The arguments of ShowTextEditor, in their order.
struct TextEditorShow {
    QString sText;
    QString sFolder;
    QString sFileName;
    bool bIsProtocol = false;
    bool bUtf8 = false;
    qint32 lShowStyle = 0;  // 1 modal: returns when the user closed the window; 0 not modal
    qint16 iAction = 0;
};

// Makes a new text window for the text and shows it. A modal window is gone
// when the call returns (nullptr); a window that is not modal is returned and
// deletes itself when closed. The prompts must outlive the window.
TextEditorWindow* ShowTextEditor(Prompts& prompts, const TextEditorShow& show);

}  // namespace veredan
