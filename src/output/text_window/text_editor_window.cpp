/*
 * Runs a text editing window: its toolbar, previewed keys and close event lead to commands that
 * load, search, save and pack one text. txt holds the text last loaded, created or saved; edits
 * are compared with it to raise the modified mark, which Заголовок drops. Loading therefore fills
 * txt first, then shows the text, then resets the caption. Создать, Открыть, СоздатьАрхив and
 * closing pass through mayDiscardText, which may save before they go on. sEncode and
 * m_byteOrderMark carry the encoding from opening to saving, and sd with sfl name the file that a
 * plain save writes.
 */
#include "output/text_window/text_editor_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include "output/protocol/protocol.h"
#include "output/text_window/text_window_rules.h"
#include "output/text_window/zip_archive.h"
#include "platform/control_undo.h"
#include "platform/file_notice.h"
#include "platform/key_preview.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"
#include "platform/toolbar_icons.h"

namespace veredan {
namespace {

// Texts larger than this are not opened: the window holds the whole text.
constexpr qint64 kMaxOpenedFileBytes = 64LL * 1024 * 1024;

const QString kReady = QStringLiteral("Готово.");
const QString kNotOpened = QStringLiteral("Файл не открыт.");
const QString kSaveFailed = QStringLiteral("Возникла ошибка при сохранении файла.");
const QString kNotSaved = QStringLiteral("Файл не сохранен!");
// Labels and patterns alternate, split by "|"; patterns of one entry are split by ";".
const QString kTextFileFilter =
    QStringLiteral("Текстовые файлы и XML|*.txt;*.xml|Все файлы (*.*)|*.*");

// Only these four modifiers are compared, so another flag, such as the keypad one, does not spoil
// a match. Ctrl+Shift+S is not Ctrl alone.
bool ctrlAlone(Qt::KeyboardModifiers modifiers) {
    return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ==
           Qt::ControlModifier;
}

// The document's text with its block breaks as "\n"; unlike toPlainText()
// it keeps non-breaking spaces as they are.
QString rawText(const QPlainTextEdit* edit) {
    QString text = edit->document()->toRawText();
    // One character replaces one character, so an offset in the result is also a cursor position
    // in the document. НайтиТекст relies on this when it selects a match.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

}  // namespace

TextEditorWindow::TextEditorWindow(Prompts& prompts, QWidget* parent) : QMainWindow(parent), m_prompts(prompts) {
    setObjectName(QStringLiteral("frmEditor"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(m_text);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SB1"));
    setStatusBar(bar);
    m_status = new StatusBarSink(bar);

    buildToolbar();

    // Connected once m_status exists, because the caret handlers write to it. From here on a
    // programmatic setPlainText also reaches markIfChanged.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { markIfChanged(); });
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, [this] { ПоказатьСтроку(); });
    connect(m_text, &QPlainTextEdit::selectionChanged, this, [this] { ПоказатьСтроку(); });
    // The filter sits on the application, so it sees events of other windows too; eventFilter
    // hands the window and the receiver to previewedKeyPress to pick out its own key presses.
    qApp->installEventFilter(this);
}

TextEditorWindow::~TextEditorWindow() {
    qApp->removeEventFilter(this);
    // The status bar is a child widget and is destroyed later, by the base class, so the sink goes
    // while its bar still exists.
    delete m_status;
}

// The key serves three times: it picks the icon, becomes the object name and is the entry in
// m_buttons by which showDocumentButtons and button() find the action.
QAction* TextEditorWindow::addButton(const QString& key, const QString& tooltip) {
    QAction* action = m_toolbar->addAction(toolbarIcon(key), tooltip);
    action->setObjectName(key);
    action->setToolTip(tooltip);
    m_buttons.insert(key, action);
    return action;
}

void TextEditorWindow::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));

    connect(addButton(QStringLiteral("New"), QStringLiteral("Создать (Ctrl+N)")), &QAction::triggered, this,
            [this] { Создать(); });
    connect(addButton(QStringLiteral("Open"), QStringLiteral("Открыть (Ctrl+O)")), &QAction::triggered, this,
            [this] { Открыть(); });
    QAction* save = addButton(QStringLiteral("Save"), QStringLiteral("Сохранить (Ctrl+S)"));
    connect(save, &QAction::triggered, this, [this] { saveToCurrentPath(); });
    auto* saveMenu = new QMenu(this);
    QAction* menuSave = saveMenu->addAction(QStringLiteral("Сохранить"));
    menuSave->setObjectName(QStringLiteral("mSave"));
    connect(menuSave, &QAction::triggered, this, [this] { saveToCurrentPath(); });
    QAction* menuSaveAs = saveMenu->addAction(QStringLiteral("Сохранить как..."));
    menuSaveAs->setObjectName(QStringLiteral("mSaveAs"));
    connect(menuSaveAs, &QAction::triggered, this, [this] { СохранитьКак(); });
    // The menu entries join the same table as the buttons, so button() finds them by key as well.
    m_buttons.insert(QStringLiteral("mSave"), menuSave);
    m_buttons.insert(QStringLiteral("mSaveAs"), menuSaveAs);
    save->setMenu(saveMenu);
    if (auto* saveButton = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(save)))
        saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbar->addSeparator();

    // Printing, copying and cutting are left to the text box's own keys and menu.
    addButton(QStringLiteral("Print"), QStringLiteral("Print"))->setVisible(false);
    m_toolbar->addSeparator();
    addButton(QStringLiteral("Copy"), QStringLiteral("Copy"))->setVisible(false);
    addButton(QStringLiteral("Cut"), QStringLiteral("Cut"))->setVisible(false);
    connect(addButton(QStringLiteral("Paste"), QStringLiteral("Paste")), &QAction::triggered, this,
            [this] { paste(); });
    connect(addButton(QStringLiteral("Undo"), QStringLiteral("Отменить (Ctrl+Z)")), &QAction::triggered, this,
            [this] { Отменить(); });
    m_toolbar->addSeparator();
    addButton(QStringLiteral("Small Caps"), QStringLiteral("Small Caps"))->setVisible(false);
    // Checking an electronic document needs its schema, which this window does not have.
    addButton(QStringLiteral("Macro"), QStringLiteral("Проверить электронный документ"));
    connect(addButton(QStringLiteral("keySign"), QStringLiteral("Подписать электронный документ")),
            &QAction::triggered, this, [this] { Подписать(); });
    connect(addButton(QStringLiteral("keyZip"), QStringLiteral("Создать ZIP-архив")), &QAction::triggered, this,
            [this] { СоздатьАрхив(); });
    m_toolbar->addSeparator();
    connect(addButton(QStringLiteral("keyUp"), QStringLiteral("Крупнее шрифт")), &QAction::triggered, this,
            [this] { РазмерШрифта(true); });
    connect(addButton(QStringLiteral("keyDown"), QStringLiteral("Мельче шрифт")), &QAction::triggered, this,
            [this] { РазмерШрифта(false); });
    m_toolbar->addSeparator();
    connect(addButton(QStringLiteral("keyFind"), QStringLiteral("Найти...")), &QAction::triggered, this,
            [this] { НайтиТекст(true); });
}

void TextEditorWindow::load() {
    // An empty phrase makes the first F3 ask instead of repeating an old search.
    sLastSearch.clear();
    showText(txt);
    // Must follow showText, whose change signal could raise the mark; this call drops it.
    Заголовок();
    if (sLog) showDocumentButtons(false);
    ПоказатьСтроку();
    sOpPath = sd;
    // Three quarters of each side: a 1920 x 1080 screen gives 1440 x 810.
    if (const QScreen* screen = this->screen()) resize(screen->geometry().size() * 0.75);
}

void TextEditorWindow::showText(const QString& text) {
    // A new text starts a new undo history: undo never empties the window.
    m_text->setPlainText(text);
    m_text->moveCursor(QTextCursor::Start);
}

void TextEditorWindow::showDocumentButtons(bool visible) {
    // Each key here must have been registered by addButton: value() gives a null pointer for an
    // unknown key, and it is dereferenced at once.
    for (const char* key : {"Macro", "keySign", "keyZip"}) m_buttons.value(QString::fromLatin1(key))->setVisible(visible);
}

void TextEditorWindow::setStatus(const QString& text) { m_status->showStatus(text); }

QString TextEditorWindow::statusText() const { return statusBar()->currentMessage(); }

QString TextEditorWindow::currentText() const { return withCrLfLineBreaks(rawText(m_text)); }

// With sd "/home/docs" and sfl "a.txt" this is "/home/docs/a.txt". After Создать sfl is empty and
// the caption ends in the slash.
QString TextEditorWindow::currentPath() const { return sd + QLatin1Char('/') + sfl; }

// Call it once txt matches the text on screen; it drops the mark without comparing anything.
void TextEditorWindow::Заголовок() {
    m_marked = false;
    setWindowTitle(currentPath());
}

// The mark stays up until Заголовок runs, even if the user undoes back to the reference text. The
// early return keeps " *" from being appended twice and spares a comparison of the whole text on
// each further edit.
void TextEditorWindow::markIfChanged() {
    if (m_marked) return;
    if (!differsBeyondTrailingLineBreaks(rawText(m_text), txt)) return;
    m_marked = true;
    setWindowTitle(windowTitle() + QStringLiteral(" *"));
}

void TextEditorWindow::ПоказатьСтроку() {
    // The line of the selection's end, counted in the text's own lines
    // (blocks), not in wrapped screen lines.
    const QTextCursor cursor = m_text->textCursor();
    const int line = m_text->document()->findBlock(cursor.selectionEnd()).blockNumber() + 1;
    setStatus(QStringLiteral("Строка ") + QString::number(line > 0 ? line : 1));
}

// With bAsk false the last phrase is repeated without a question, unless there is none; then it
// asks as if bAsk were true.
void TextEditorWindow::НайтиТекст(bool bAsk) {
    QString phrase;
    if (!bAsk && !sLastSearch.isEmpty()) {
        phrase = sLastSearch;
    } else {
        const QString selected = m_text->textCursor().selectedText();
        // A selection replaces the remembered phrase as the proposed answer; without one the
        // previous phrase is proposed again.
        if (!selected.isEmpty()) sLastSearch = selected;
        const std::optional<QString> answer =
            m_prompts.inputText(QStringLiteral("Введите слово или фразу:"), sLastSearch);
        // A cancelled question counts as an empty phrase: the search ends and the remembered
        // phrase is forgotten, so the next F3 asks.
        phrase = answer ? answer->toLower() : QString();
    }
    sLastSearch = phrase;
    if (phrase.isEmpty()) return;

    m_text->setFocus();
    // The caret is where the selection starts, so a match already selected is skipped.
    const TextMatch match = findNextOccurrence(rawText(m_text), phrase, m_text->textCursor().selectionStart());
    if (!match.found) {
        m_prompts.inform(QStringLiteral("Значение не найдено."));
        // Forgetting the phrase makes the next F3 ask for a new one rather than fail on the same
        // text again.
        sLastSearch.clear();
        return;
    }
    QTextCursor selection(m_text->document());
    // The anchor goes to the start and the caret to the end: a match at 10 of length 4 selects 10
    // to 14. selectionStart() is then 10, from which the next search steps past this match.
    selection.setPosition(int(match.start));
    selection.setPosition(int(match.start + match.length), QTextCursor::KeepAnchor);
    m_text->setTextCursor(selection);
}

void TextEditorWindow::Отменить() {
    QWidget* active = QApplication::focusWidget();
    // Undo goes to whichever control of this window has the focus; with the focus in another
    // window or nowhere, nothing happens.
    if (active && active->window() == this) undoInControl(active);
}

void TextEditorWindow::РазмерШрифта(bool bLarger) {
    QFont font = m_text->font();
    // QFontInfo gives the size in use, while QFont::pointSize() is -1 for a font set in pixels and
    // could not be stepped.
    font.setPointSize(steppedFontSize(QFontInfo(font).pointSize(), bLarger));
    m_text->setFont(font);
}

void TextEditorWindow::selectAll() {
    // A new cursor stands at position 0, so moving it to the end with the anchor kept covers the
    // whole text.
    QTextCursor all(m_text->document());
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    m_text->setTextCursor(all);
}

void TextEditorWindow::paste() { m_text->paste(); }

// Encodes the whole text before touching the file, so a character that does not fit leaves the
// file as it was. It changes neither the path nor the mark: callers follow a success with
// Заголовок.
bool TextEditorWindow::СохранитьФайл(const QString& s) {
    const QString text = currentText();
    const EncodedWindowText encoded = encodeWindowText(text, sEncode, sEncode && m_byteOrderMark);
    if (!encoded.ok()) {
        // The index counts in the CR LF text that was encoded, so it must be looked up in that
        // same string, not in the editor's. For "₽" the message shows U+20bd.
        const QChar bad = text[encoded.firstUnencodable];
        m_prompts.warn(QStringLiteral("Символ «%1» (U+%2) нельзя записать в кодировке Windows-1251. Файл не сохранен.")
                           .arg(bad)
                           .arg(bad.unicode(), 4, 16, QLatin1Char('0')));
        return false;
    }
    const FileBytesWrite written = writeFileBytes(s, encoded.bytes);
    if (!written.ok) {
        m_prompts.warn(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(s), written.error));
        return false;
    }
    showFileNotice(m_prompts, written.notice);
    // The saved text is the new reference of the modified mark.
    txt = text;
    return true;
}

bool TextEditorWindow::saveToCurrentPath() {
    if (sfl.isEmpty()) {
        СохранитьКак();
        // СохранитьКак returns nothing, so success is read from its effects: it sets sfl and drops
        // the mark only after a completed write. A cancelled dialog leaves sfl empty and gives
        // false.
        return !m_marked && !sfl.isEmpty();
    }
    if (!СохранитьФайл(currentPath())) {
        setStatus(kSaveFailed);
        return false;
    }
    Заголовок();
    setStatus(kReady);
    return true;
}

void TextEditorWindow::СохранитьКак() {
    FileDialogRequest request;
    request.title = QStringLiteral("Сохранить как");
    request.filter = kTextFileFilter;
    request.initialFolder = sd;
    request.fileName = sfl;
    request.save = true;
    const FileDialogResult chosen = m_prompts.chooseFiles(request);
    if (!chosen.accepted || chosen.files.isEmpty()) {
        setStatus(kNotSaved);
        return;
    }
    const QString path = chosen.files.first();
    if (!СохранитьФайл(path)) {
        setStatus(kSaveFailed);
        return;
    }
    const QFileInfo info(path);
    // The path changes only after the write succeeded, so a cancelled or failed save leaves the
    // window on its earlier file.
    sd = info.absolutePath();
    sfl = info.fileName();
    Заголовок();
    setStatus(kReady);
}

// saved is true only for a Yes whose save worked; No and Cancel leave it false, so callers need
// the answer as well.
Answer TextEditorWindow::ЗапроситьСохранение(bool& saved) {
    saved = false;
    setStatus(kNotSaved);
    const QString question = sLog ? QStringLiteral("Протокол ошибок не был сохранен. Сохранить?")
                                  : QStringLiteral("Электронный документ не был сохранен. Сохранить?");
    const Answer answer = m_prompts.message({question, MessageButtons::YesNoCancel, MessageIcon::Exclamation, 1});
    setStatus(kReady);
    if (answer == Answer::Yes) {
        saved = saveToCurrentPath();
        if (!saved) setStatus(kSaveFailed);
    }
    return answer;
}

bool TextEditorWindow::mayDiscardText() {
    if (!m_marked) return true;
    bool saved = false;
    const Answer answer = ЗапроситьСохранение(saved);
    if (answer == Answer::Cancel) return false;
    // No gives true, and Yes gives the outcome of the save. After No the mark stays up, so if
    // Открыть's file dialog is then cancelled, the kept text still counts as modified.
    return answer != Answer::Yes || saved;
}

void TextEditorWindow::Создать() {
    if (!mayDiscardText()) {
        setStatus(QStringLiteral("Новый файл не создан."));
        return;
    }
    // Emptied before showText, since the change signal compares the editor with txt. sd is kept,
    // so the first save, which has no name and goes to СохранитьКак, starts in the same folder.
    txt.clear();
    sfl.clear();
    // A new text is saved as Windows-1251, without a byte-order mark.
    sEncode = false;
    m_byteOrderMark = false;
    sLog = false;
    showDocumentButtons(true);
    sLastSearch.clear();
    showText(txt);
    Заголовок();
}

void TextEditorWindow::Открыть() {
    if (!mayDiscardText()) {
        setStatus(kNotOpened);
        return;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Открыть файл");
    request.filter = kTextFileFilter;
    request.initialFolder = sOpPath;
    const FileDialogResult chosen = m_prompts.chooseFiles(request);
    if (!chosen.accepted || chosen.files.isEmpty()) {
        setStatus(kNotOpened);
        return;
    }
    // Remembered before the file is read, so the next dialog starts in this folder even if the
    // opening fails. sd changes only on success.
    sOpPath = QFileInfo(chosen.files.first()).absolutePath();
    ОткрытьФайл(chosen.files.first());
}

// Asks no save question itself: a caller with a modified text must go through mayDiscardText
// first, as Открыть does. Fields change only after the read succeeded.
void TextEditorWindow::ОткрытьФайл(const QString& sFile) {
    const FileBytesRead read = readFileBytes(sFile, kMaxOpenedFileBytes);
    if (!read.ok) {
        // The text on screen stays as it was.
        setStatus(kNotOpened);
        m_prompts.warn(read.error);
        return;
    }
    showFileNotice(m_prompts, read.notice);
    const DecodedWindowText decoded = decodeWindowText(read.bytes);
    txt = decoded.text;
    sEncode = decoded.utf8;
    m_byteOrderMark = decoded.byteOrderMark;
    sLog = false;
    showDocumentButtons(true);
    sLastSearch.clear();
    showText(txt);
    const QFileInfo info(sFile);
    sd = info.absolutePath();
    sfl = info.fileName();
    Заголовок();
    // Set last, because showText can move the caret, and ПоказатьСтроку would then overwrite the
    // message with the line number.
    setStatus(QStringLiteral("Файл успешно открыт."));
}

void TextEditorWindow::Подписать() {
    // No electronic-signature provider is available on this system.
    setStatus(QStringLiteral("Файл не подписан ЭП."));
}

void TextEditorWindow::СоздатьАрхив() {
    const QString notCreated = QStringLiteral("ZIP-архив не создан.");
    // The archive holds the file as saved: a changed text is saved first.
    if (!mayDiscardText() || sfl.isEmpty()) {
        setStatus(notCreated);
        return;
    }
    Protocol protocol(programFolder());
    showFileNotice(m_prompts, protocol.WriteProtocol(ProtocolCall::start(kZipProtocolMode, sfl)).notice);
    // Packs the file on disk, not the editor's text: after a No to the save question the archive
    // holds the last saved version. A text without a file name was turned away above.
    const ZipArchiveResult zipped = zipFileBeside(currentPath());
    if (!zipped.ok) {
        showFileNotice(m_prompts,
                       protocol.WriteProtocol(ProtocolCall::freeText(kZipProtocolMode, zipped.error, kErrorSeverity)).notice);
        setStatus(notCreated);
        m_prompts.warn(zipped.error);
        return;
    }
    showFileNotice(m_prompts, zipped.notice);
    setStatus(QStringLiteral("ZIP-архив создан: ") + QDir::toNativeSeparators(zipped.archivePath));
}

// True means the key is used up and the focused control does not get it, even when the command
// itself was cancelled.
bool TextEditorWindow::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Shift+F3 repeats the search like F3, while Ctrl+F3 falls through to the switch and is left
    // to the controls.
    if (key == Qt::Key_F3 && !ctrlAlone(modifiers)) {
        НайтиТекст(false);
        return true;
    }
    if (!ctrlAlone(modifiers)) return false;
    switch (key) {
    case Qt::Key_F:
        НайтиТекст(true);
        return true;
    case Qt::Key_N:
        Создать();
        return true;
    case Qt::Key_O:
        Открыть();
        return true;
    case Qt::Key_S:
        saveToCurrentPath();
        return true;
    case Qt::Key_A:
        selectAll();
        return true;
    default:
        return false;
    }
}

bool TextEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    const QKeyEvent* press = previewedKeyPress(this, watched, event);
    return press && handleKey(press->key(), press->modifiers());
}

void TextEditorWindow::closeEvent(QCloseEvent* event) {
    if (mayDiscardText())
        event->accept();
    else
        event->ignore();
}

TextEditorWindow* ShowTextEditor(Prompts& prompts, const TextEditorShow& show) {
    auto* window = new TextEditorWindow(prompts);
    // An accepted close thus destroys the window, which is what ends the modal loop below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->txt = show.sText;
    window->sd = show.sFolder;
    window->sfl = show.sFileName;
    window->sLog = show.bIsProtocol;
    window->sAct = show.iAction;
    window->sEncode = show.bUtf8;
    // Reads the fields set above, so it comes after them. m_byteOrderMark stays false: a UTF-8
    // text handed in this way is saved without the mark.
    window->load();
    if (show.lShowStyle != 1) {
        window->show();
        return window;
    }
    window->setWindowModality(Qt::ApplicationModal);
    QPointer<TextEditorWindow> alive(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // If the window were already gone, quit() would have come before exec() and the loop would
    // never end; hence the check.
    if (alive) loop.exec();
    return nullptr;
}

}  // namespace veredan
