/*
 * Drives a real text editor window through opening, saving, packing and closing files, then checks
 * the status line, the title, the public fields and the bytes left on disk. Answers are scripted
 * before the action that asks for them, because dialogs are answered while that action runs. Tests
 * built on the fixture keep their files in its temporary home folder. The last two go through
 * ShowTextEditor instead, one with a modal window and one with a window left open.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>

#include "common/cyrillic_codepages.h"
#include "output/protocol/protocol.h"
#include "output/text_window/text_editor_window.h"
#include "output/text_window/text_window_fixture.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::ScriptedPrompts;
using testing::TextWindowFixture;
using testing::writeBytes;
using testing::zipEntries;

// The Cyrillic letters and № exist in Windows-1251 but have other bytes in UTF-8, so a wrongly
// judged encoding shows up in the text. The CRLF breaks must also come back unchanged.
const QString kXmlText = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<План>Участок №1</План>\r\n");
const QString kPlainText = QStringLiteral("Кадастровый номер 77:01:0001001:1\r\nПлощадь 1200 кв. м\r\n");

// Opening files of each encoding: the window shows their text and saves an
// edit back in the same encoding.
TEST(TextWindowFiles, OpenedFilesAreDecodedAndSavedBackInTheirEncoding) {
    // The words UTF-8 inside a Windows-1251 text must not decide its encoding. Only the file with
    // a byte-order mark has a savedPrefix: the mark is not part of the text shown, yet must be on
    // disk again after the save.
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
        bool utf8;
        QByteArray savedPrefix;  // what the saved file holds before the text
    } cases[] = {
        {"utf8-declared.xml", kXmlText.toUtf8(), kXmlText, true, {}},
        {"utf8-bom.xml", "\xEF\xBB\xBF" + kXmlText.toUtf8(), kXmlText, true, "\xEF\xBB\xBF"},
        {"utf8-plain.txt", kPlainText.toUtf8(), kPlainText, true, {}},
        {"cp1251.txt", encodeWindows1251(kPlainText).bytes, kPlainText, false, {}},
        {"cp1251-mentions-utf8.txt", encodeWindows1251(QStringLiteral("Кодировка UTF-8 не указана\r\n")).bytes,
         QStringLiteral("Кодировка UTF-8 не указана\r\n"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWindowFixture f;
        // The window starts as a protocol, so the checks on sLog and keyZip below prove that
        // opening a file ends that state.
        TextEditorWindow& window = f.open(QStringLiteral("Протокол"), true, QStringLiteral("Протокол ошибок.txt"));
        const QString path = f.home.file(QStringLiteral("Папка/") + QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);

        window.ОткрытьФайл(path);
        EXPECT_EQ(window.currentText(), c.text);
        EXPECT_EQ(window.sEncode, c.utf8);
        EXPECT_FALSE(window.sLog);
        EXPECT_TRUE(window.button("keyZip")->isVisible());
        EXPECT_EQ(window.windowTitle(), f.home.path() + QStringLiteral("/Папка/") + QString::fromLatin1(c.name));
        EXPECT_EQ(window.statusText(), QStringLiteral("Файл успешно открыт."));
        EXPECT_FALSE(window.isMarkedModified());

        window.Text1()->moveCursor(QTextCursor::Start);
        // Ё exists in both encodings (D0 81 in UTF-8, A8 in Windows-1251), so the save can
        // succeed. With a byte-order mark the file must then begin EF BB BF D0 81.
        window.Text1()->insertPlainText(QStringLiteral("Ё"));
        EXPECT_TRUE(window.isMarkedModified());
        f.press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(window.isMarkedModified());
        EXPECT_EQ(window.statusText(), QStringLiteral("Готово."));
        const QString saved = QStringLiteral("Ё") + c.text;
        EXPECT_EQ(readBytes(path), c.savedPrefix + (c.utf8 ? saved.toUtf8() : encodeWindows1251(saved).bytes));
    }
}

// A file that cannot be read leaves the window as it was.
TEST(TextWindowFiles, UnreadableFileKeepsTheTextShown) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(QStringLiteral("Текст на экране"), true);
    const QString caption = window.windowTitle();
    // A folder with a file's name exists but cannot be read as a file, a different failure from
    // the missing path.
    const QString folder = f.home.file(QStringLiteral("папка.xml"));
    QDir().mkpath(folder);
    // A file beyond 64 MiB is refused before it is read (this one is sparse).
    const QString huge = f.home.file(QStringLiteral("огромный.xml"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This makes 67108865 bytes, one past the limit. The inner scope closes the file before
        // the window tries it.
        ASSERT_TRUE(file.resize(64LL * 1024 * 1024 + 1));
    }
    // One window takes the three paths in turn, so a later pass also shows that the earlier
    // refusals changed nothing.
    for (const QString& path : {f.home.file(QStringLiteral("нет такого.xml")), folder, huge}) {
        SCOPED_TRACE(path.toStdString());
        f.prompts.then(Answer::Ok);
        window.ОткрытьФайл(path);
        EXPECT_EQ(window.statusText(), QStringLiteral("Файл не открыт."));
        EXPECT_EQ(window.currentText(), QStringLiteral("Текст на экране"));
        EXPECT_EQ(window.windowTitle(), caption);
        EXPECT_TRUE(window.sLog);
        EXPECT_FALSE(window.button("keyZip")->isVisible());
    }
    EXPECT_EQ(f.prompts.messages().back().icon, MessageIcon::Exclamation);
    EXPECT_TRUE(f.prompts.allAnswered());
}

// Ctrl+O and the Open command lead to the same dialog. Cancelling keeps the text; choosing a file
// moves sd to its folder and sfl to its bare name.
TEST(TextWindowFiles, OpenCommandUsesTheFileDialogInTheOpenFolder) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(QStringLiteral("Протокол"), true);
    const QString path = f.home.file(QStringLiteral("Экспорт/План 1.xml"));
    writeBytes(path, kXmlText.toUtf8());

    f.prompts.then(ScriptedPrompts::Cancelled{});
    f.press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window.statusText(), QStringLiteral("Файл не открыт."));
    EXPECT_EQ(window.currentText(), QStringLiteral("Протокол"));

    f.prompts.thenFiles({path});
    f.click("Open");
    // The cancelled dialog counts as a request too, so the chosen file belongs to index 1. ASSERT
    // stops the test here because the lines below index the list.
    ASSERT_EQ(f.prompts.fileRequests().size(), 2u);
    EXPECT_EQ(f.prompts.fileRequests()[1].title, QStringLiteral("Открыть файл"));
    EXPECT_EQ(f.prompts.fileRequests()[1].initialFolder, f.home.path());
    EXPECT_FALSE(f.prompts.fileRequests()[1].save);
    EXPECT_EQ(window.currentText(), kXmlText);
    EXPECT_EQ(window.sd, f.home.file(QStringLiteral("Экспорт")));
    EXPECT_EQ(window.sfl, QStringLiteral("План 1.xml"));
}

// New and Open never drop a changed text without asking.
TEST(TextWindowFiles, NewTextAsksAboutTheChangedOneFirst) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kPlainText);
    f.type(QStringLiteral("правка"));
    f.prompts.then(Answer::Cancel);
    f.press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(window.statusText(), QStringLiteral("Новый файл не создан."));
    EXPECT_EQ(window.currentText(), QStringLiteral("правка") + kPlainText);

    f.prompts.then(Answer::Cancel);
    // Open asks about the changed text before its file dialog. Cancel ends the command there, so
    // no file choice is scripted.
    f.press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window.statusText(), QStringLiteral("Файл не открыт."));

    f.prompts.then(Answer::No);
    f.click("New");
    EXPECT_EQ(window.currentText(), QString());
    EXPECT_FALSE(window.isMarkedModified());
    EXPECT_TRUE(f.prompts.allAnswered());

    // A new text has no name yet: saving it asks where.
    f.type(QStringLiteral("Новый текст"));
    const QString path = f.home.file(QStringLiteral("Новый.txt"));
    f.prompts.thenFiles({path});
    f.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(f.prompts.fileRequests().back().save);
    // Nothing in this test sets sEncode, so the text is written as Windows-1251.
    EXPECT_EQ(readBytes(path), encodeWindows1251(QStringLiteral("Новый текст")).bytes);
    EXPECT_EQ(window.windowTitle(), path);
}

TEST(TextWindowFiles, SaveAsWritesTheNewPathAndTakesItsName) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kXmlText);
    // The text came in through a field and not from a file, so no decoding has set this flag.
    // Without it the save would use Windows-1251 and fail the UTF-8 comparison.
    window.sEncode = true;
    const QString path = f.home.file(QStringLiteral("Документы ВРД/Копия.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    f.prompts.thenFiles({path});
    window.button("mSaveAs")->trigger();
    EXPECT_EQ(readBytes(path), kXmlText.toUtf8());
    EXPECT_EQ(window.windowTitle(), path);
    EXPECT_EQ(window.sfl, QStringLiteral("Копия.xml"));

    f.prompts.then(ScriptedPrompts::Cancelled{});
    window.СохранитьКак();
    EXPECT_EQ(window.statusText(), QStringLiteral("Файл не сохранен!"));
}

// A text Windows-1251 cannot hold is not written half: the user is told, the
// file keeps its old content and the text stays marked.
TEST(TextWindowFiles, SaveThatCannotEncodeLeavesTheFileAndTheMark) {
    TextWindowFixture f;
    // The fixture puts the home folder in sd and this name in sfl, so Save writes to the file
    // below without asking where.
    TextEditorWindow& window = f.open(kPlainText, true, QStringLiteral("Протокол ошибок.txt"));
    const QString path = f.home.file(QStringLiteral("Протокол ошибок.txt"));
    writeBytes(path, encodeWindows1251(kPlainText).bytes);
    // U+2603 has no place in Windows-1251, and the error message must name it by its code.
    f.type(QStringLiteral("\u2603"));
    f.prompts.then(Answer::Ok);
    f.click("Save");
    EXPECT_EQ(window.statusText(), QStringLiteral("Возникла ошибка при сохранении файла."));
    EXPECT_TRUE(f.prompts.asked().back().contains(QStringLiteral("2603")));
    EXPECT_EQ(readBytes(path), encodeWindows1251(kPlainText).bytes);
    EXPECT_TRUE(window.isMarkedModified());

    // Closing asks; a failed save keeps the window open.
    f.prompts.then(Answer::Yes).then(Answer::Ok);
    // The answers are used in order: Yes agrees to save, then Ok dismisses the error, since the
    // same character makes this save fail too.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
}

TEST(TextWindowFiles, ZipArchiveIsMadeBesideTheFile) {
    TextWindowFixture f;
    const QString path = f.home.file(QStringLiteral("Архив/План 1.xml"));
    writeBytes(path, kXmlText.toUtf8());
    // Opening the file replaces this name. The archive takes its folder and name from the opened
    // path: План 1.xml gives План 1.zip.
    TextEditorWindow& window = f.open(QString(), false, QStringLiteral("x"));
    window.ОткрытьФайл(path);
    f.click("keyZip");
    const QString archive = f.home.file(QStringLiteral("Архив/План 1.zip"));
    QByteArray content;
    EXPECT_EQ(zipEntries(archive, &content), QStringList({"План 1.xml"}));
    EXPECT_EQ(content, kXmlText.toUtf8());
    EXPECT_TRUE(window.statusText().startsWith(QStringLiteral("ZIP-архив создан")));
    // The protocol goes to Архив under the home folder. It lies beside the packed file here only
    // because that file is there too; the next test packs from the home folder itself.
    const QString protocol = f.home.file(QStringLiteral("Архив/Протокол формирования ZIP.txt"));
    EXPECT_TRUE(decodeWindows1251(readBytes(protocol))
                    .startsWith(QStringLiteral("Протокол формирования ZIP-архива \"План 1.xml\"\r\n")));
}

TEST(TextWindowFiles, FailedZipArchiveIsWrittenToTheZipProtocol) {
    TextWindowFixture f;
    // No file of this name exists on disk. Packing needs the saved file and does not fall back on
    // the text in the window.
    TextEditorWindow& window = f.open(kXmlText, false, QStringLiteral("Несохраненный.xml"));
    f.prompts.then(Answer::Ok);
    f.click("keyZip");
    EXPECT_EQ(window.statusText(), QStringLiteral("ZIP-архив не создан."));
    const QString protocol = decodeWindows1251(readBytes(f.home.file(QStringLiteral("Архив/Протокол формирования ZIP.txt"))));
    EXPECT_TRUE(protocol.contains(QStringLiteral("\r\n\r\nОшибка: 1. Файл не найден: "))) << protocol.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.home.file(QStringLiteral("Несохраненный.zip"))));
}

TEST(TextWindowFiles, SigningReportsThatNothingWasSigned) {
    TextWindowFixture f;
    TextEditorWindow& window = f.open(kXmlText);
    f.click("keySign");
    EXPECT_EQ(window.statusText(), QStringLiteral("Файл не подписан ЭП."));
    f.click("Macro");
    // The list covers both commands above: signing and Macro must finish without a dialog.
    EXPECT_TRUE(f.prompts.asked().isEmpty());
}

TEST(TextWindowFiles, ModalWindowReturnsWhenClosed) {
    ScriptedPrompts prompts;
    TextEditorShow show;
    show.sText = kPlainText;
    show.sFolder = QDir::tempPath();
    show.sFileName = QStringLiteral("Протокол ошибок.txt");
    show.bIsProtocol = true;
    show.lShowStyle = 1;
    bool sawModal = false;
    // ShowTextEditor blocks until the window closes, so the closing is queued first. The zero
    // timer fires inside the modal event loop, once the window is up; without it the test would
    // never end.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<QMainWindow*>(QApplication::activeModalWidget());
        sawModal = window && window->objectName() == QStringLiteral("frmEditor");
        if (window) window->close();
    });
    EXPECT_EQ(ShowTextEditor(prompts, show), nullptr);
    EXPECT_TRUE(sawModal);
}

// The saving protocol as the settings window shows it after two errors.
TEST(TextWindowFiles, ScreenshotOfASavingProtocolWithTwoErrors) {
    testing::TempHome home;
    Protocol protocol(home.path());
    protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    for (const char* text : {"Не заполнено обязательное поле \"Логин\"", "Не заполнено обязательное поле \"Пароль\""})
        protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QString::fromUtf8(text), kErrorSeverity));
    protocol.appendSavingSummary();

    ScriptedPrompts prompts;
    TextEditorShow show;
    show.sText = protocol.sProtocolText();
    // The window is given the text kept in memory, which must match the Windows-1251 file on disk.
    EXPECT_EQ(show.sText, decodeWindows1251(readBytes(protocol.filePath(kSavingProtocolMode))));
    show.sFolder = home.path();
    show.sFileName = QStringLiteral("Протокол ошибок.txt");
    show.bIsProtocol = true;
    // lShowStyle keeps its default here, and the call returns the open window without waiting for
    // it to close.
    TextEditorWindow* window = ShowTextEditor(prompts, show);
    window->resize(900, 320);
    // Lets the new size and pending painting take effect before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(testing::artifactPath(QStringLiteral("protocol_window.png"))));
    EXPECT_EQ(window->statusText(), QStringLiteral("Строка 1"));
    window->close();
}

}  // namespace
}  // namespace veredan
