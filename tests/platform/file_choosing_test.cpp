/*
 * Checks how file and folder choices end up in grid cells, with scripted answers standing in for
 * the dialogs and a temporary folder standing in for the program folder. A test queues the answers
 * in the order the questions will come, runs the code under test on a fake host and a fake column,
 * then compares the column's rows, the messages, the status texts and the remembered folders.
 * Questions pass from the host through a recording layer to the script, so the start folder of a
 * folder dialog can be checked too. The last tests need no host: they cover bracket numbers in
 * file names, the search for the latest numbered copy, and special folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

#include "platform/file_choosing.h"
#include "platform/numbered_file_name.h"
#include "platform/special_folders.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::ScriptedPrompts;
using testing::writeBytes;

// Passes every question to the script and remembers where the folder browser started.
class FolderRecordingPrompts final : public Prompts {
public:
    explicit FolderRecordingPrompts(ScriptedPrompts& script) : m_script(script) {}
    Answer message(const MessageRequest& r) override { return m_script.message(r); }
    std::optional<QString> inputText(const QString& p, const QString& d) override { return m_script.inputText(p, d); }
    std::optional<int> chooseColor(int c) override { return m_script.chooseColor(c); }
    std::optional<QFont> chooseFont(const QFont& f) override { return m_script.chooseFont(f); }
    FileDialogResult chooseFiles(const FileDialogRequest& r) override { return m_script.chooseFiles(r); }
    std::optional<QString> chooseFolder(const QString& title, const QString& initialFolder) override {
        // Noted before the script answers, so the start folder is on record for a cancelled dialog
        // as well.
        folderStarts.append(initialFolder);
        return m_script.chooseFolder(title, initialFolder);
    }
    QStringList folderStarts;

private:
    // Not owned: the script must outlive this object. In FakeHost it does, being declared ahead of
    // the member that refers to it.
    ScriptedPrompts& m_script;
};

// A window with a status bar, remembered folders and folder fields, over a
// temporary program folder. Names holding one of the characters a file name
// may not hold are refused as the real file-name check does.
class FakeHost final : public PickerHost {
public:
    FakeHost() : recording(script) {}

    // Hands out the recording layer, not the script itself, so folder starts are caught. Tests
    // still queue answers and read messages on the script directly.
    Prompts& prompts() override { return recording; }
    StatusSink& status() override { return statusSink; }
    RememberedFolders& folders() override { return remembered; }
    QString programFolder() const override { return program.path(); }
    QString documentsFolderName() const override { return QStringLiteral("Документы"); }
    QString plansFolderName() const override { return QStringLiteral("Планы"); }
    // Looked up by the full element number; an element without an entry reads as an empty field.
    // The count check comes first because at() throws for a missing key.
    QString fieldText(int element) const override { return fieldTexts.count(element) ? fieldTexts.at(element) : QString(); }
    // Keys are shared by elements that agree in their last three digits: element 3017 has its text
    // under 3017 but its key under 17, since 3017 % 1000 = 17.
    QString fieldKey(int element) const override { return fieldKeys.count(element % 1000) ? fieldKeys.at(element % 1000) : QString(); }
    // Looks only at the part after the last slash, so the folders of the path may hold such
    // characters. The answer follows the order of the list, not of the name: "a*b?.tif" gives "?",
    // because "?" is listed before "*". An empty answer means the name is accepted.
    QString badFileNameCharacter(const QString& path) const override {
        const QString name = QFileInfo(path).fileName();
        for (const QChar c : QStringLiteral("\":<>|?*\\")) {
            if (name.contains(c)) return QString(c);
        }
        return QString();
    }

    // Creates a file (and its folder) under the program folder; answers its path.
    QString file(const QString& relative) const {
        const QString path = program.filePath(relative);
        writeBytes(path, "bytes");
        return path;
    }
    QString folder(const QString& relative) const {
        // mkpath makes missing parents too and succeeds when the folder is already there, so a
        // test may ask for the same folder again.
        QDir(program.path()).mkpath(relative);
        return program.filePath(relative);
    }
    // Texts in the order the messages were shown, which lets a test check that order as well as
    // the wording.
    QStringList messageTexts() const {
        QStringList texts;
        for (const MessageRequest& m : script.messages()) texts.append(m.text);
        return texts;
    }

    QTemporaryDir program;
    ScriptedPrompts script;
    FolderRecordingPrompts recording;
    RecordingStatusSink statusSink;
    RememberedFolders remembered;
    std::map<int, QString> fieldTexts;
    std::map<int, QString> fieldKeys;
};

// One grid column: the current row and the rows appended after it.
class FakeColumn final : public CellTarget {
public:
    // Starts the list with exactly one row. Nothing here removes rows, so rows[0] exists whenever
    // text() or setText() reaches for it.
    explicit FakeColumn(QString current) : rows{std::move(current)} {}
    QString text() const override { return rows[0]; }
    void setText(const QString& text) override { rows[0] = text; }
    void appendRow(const QString& text) override { rows.append(text); }
    QStringList rows;
};

// One-cell mode needs three answers because a cell can hold several names. Yes adds here, while
// Yes to the row question below overwrites, so the two must not be mixed up in the scripted
// answers.
const QString kOneCellQuestion = QStringLiteral(
    "В эту ячейку уже был(и) добавлен(ы) файл(ы). Выберите действие: \"Да\" - добавить, \"Нет\" - заменить, "
    "\"Отмена\" - не вписывать.\n\nИмена файлов будут разделены вертикальной чертой \"|\".\n"
    "Удалить имя файла при необходимости Вы сможете вручную.");
const QString kRowQuestion = QStringLiteral("В эту строку уже был добавлен файл. Перезаписать?");

TEST(ChooseCellFiles, CancelledDialogKeepsTheCellAndAsksWithTheModesDialog) {
    // Nothing is remembered in a new host, so the first dialog is expected to start in the rasters
    // folder created on the next line.
    FakeHost host;
    const QString rasters = host.folder(QStringLiteral("Растры"));
    host.script.then(ScriptedPrompts::Cancelled{});
    FakeColumn cell(QStringLiteral("old.tif"));
    // The first flag picks one-cell mode over row mode, the second allows files of any type
    // instead of pictures only.
    chooseFilesIntoCell(host, cell, true, false);
    EXPECT_EQ(cell.rows, QStringList{QStringLiteral("old.tif")});
    EXPECT_EQ(host.statusSink.texts(),
              (QStringList{QStringLiteral("Выберите файл изображения..."), QStringLiteral("Файл не выбран.")}));
    ASSERT_EQ(host.script.fileRequests().size(), 1u);
    const FileDialogRequest& pictures = host.script.fileRequests()[0];
    EXPECT_EQ(pictures.title, QStringLiteral("Выбрать файл изображения"));
    EXPECT_EQ(pictures.filterIndex, 1);
    EXPECT_TRUE(pictures.multiSelect);
    EXPECT_EQ(pictures.initialFolder, rasters);
    EXPECT_EQ(qtFileFilters(pictures.filter),
              (QStringList{QStringLiteral("Все изображения (*.tif *.tiff *.jpg *.jpeg *.dwg *.pdf)"),
                           QStringLiteral("Все файлы (*.*)")}));

    // Any-file mode with a remembered folder that is gone: the documents folder.
    host.remembered.sOpenRisPath = host.program.filePath(QStringLiteral("gone"));
    const QString documents = host.folder(QStringLiteral("Документы"));
    host.script.then(ScriptedPrompts::Cancelled{});
    // Called without a column: the function takes the cell's text and returns the new one. After a
    // cancel that is the old text, here "-".
    EXPECT_EQ(ChooseCellFiles(host, "-", false, true).text, QStringLiteral("-"));
    const FileDialogRequest& any = host.script.fileRequests()[1];
    EXPECT_EQ(any.title, QStringLiteral("Выбрать файл"));
    // The filter index counts from 1 while the list below counts from 0, so filter 4 is value(3),
    // the graphics files.
    EXPECT_EQ(any.filterIndex, 4);
    EXPECT_EQ(qtFileFilters(any.filter).value(3), QStringLiteral("Графические файлы (*.jpg *.jpeg *.dwg *.pdf)"));
    EXPECT_EQ(any.initialFolder, documents);
    // The fallback folder replaces the remembered one that is gone, even though the dialog was
    // cancelled.
    EXPECT_EQ(host.remembered.sOpenRisPath, documents);
    // The first choice left two texts, at 0 and 1, so the second choice's prompt is at 2.
    EXPECT_EQ(host.statusSink.texts().value(2), QStringLiteral("Выберите файл..."));
}

TEST(ChooseCellFiles, OneFileIntoEmptyCellIsTakenWithoutQuestion) {
    // A lone dash counts as an empty cell, just like no text at all, so neither may lead to the
    // overwrite question.
    for (const QString& empty : {QString(), QStringLiteral("-")}) {
        FakeHost host;
        const QString path = host.file(QStringLiteral("Растры/план 1.tif"));
        host.script.thenFiles({path});
        FakeColumn cell(empty);
        chooseFilesIntoCell(host, cell, true, false);
        EXPECT_EQ(cell.rows, QStringList{path});
        EXPECT_TRUE(host.script.messages().empty());
        EXPECT_EQ(host.statusSink.last(), QStringLiteral("Файл успешно выбран."));
        // The folder of the chosen file, not the folder the dialog started in, is what gets
        // remembered.
        EXPECT_EQ(host.remembered.sOpenRisPath, host.program.filePath(QStringLiteral("Растры")));
    }
}

TEST(ChooseCellFiles, OneFileIntoFilledCellFollowsTheAnswer) {
    struct Case { bool oneCell; Answer answer; const char* expected; };  // "P" stands for the chosen path
    // The same answer has different effects in the two modes. With "old.tif" in the cell, Yes
    // gives "old.tif|P" in one-cell mode but "P" alone in row mode; No gives "P" in the first and
    // keeps "old.tif" in the second.
    const Case cases[] = {
        {true, Answer::Yes, "old.tif|P"},
        {true, Answer::No, "P"},
        {true, Answer::Cancel, "old.tif"},
        {false, Answer::Yes, "P"},
        {false, Answer::No, "old.tif"},
    };
    for (const Case& c : cases) {
        FakeHost host;
        const QString path = host.file(QStringLiteral("a.tif"));
        host.script.thenFiles({path}).then(c.answer);
        FakeColumn cell(QStringLiteral("old.tif"));
        chooseFilesIntoCell(host, cell, c.oneCell, false);
        // The placeholder is replaced in the expected text only, in a single pass, so a capital P
        // inside the temporary path does no harm. No other capital P may appear in the table's
        // expected texts.
        EXPECT_EQ(cell.rows, QStringList{QString::fromUtf8(c.expected).replace(QLatin1Char('P'), path)});
        ASSERT_EQ(host.script.messages().size(), 1u);
        const MessageRequest& question = host.script.messages()[0];
        EXPECT_EQ(question.text, c.oneCell ? kOneCellQuestion : kRowQuestion);
        EXPECT_EQ(question.buttons, c.oneCell ? MessageButtons::YesNoCancel : MessageButtons::YesNo);
        EXPECT_EQ(question.icon, MessageIcon::Question);
    }
}

TEST(ChooseCellFiles, MissingFileBadCharacterAndEmptyPathAreRefused) {
    struct Case { const char* name; bool create; bool anyFile; const char* message; const char* status; };
    const Case cases[] = {
        {"нет.tif", false, false, "Файл не найден.", "Файл не выбран."},
        {"a?b.tif", true, false, "Обнаружен недопустимый символ в имени файла ?", "Файл не выбран."},
        {"", false, false, "Файл изображения не выбран.", "Файл изображения не выбран."},
        {"", false, true, "Файл не выбран.", "Файл не выбран."},
    };
    for (const Case& c : cases) {
        FakeHost host;
        const QString name = QString::fromUtf8(c.name);
        // An empty name stands for a path of two blanks, so the case also checks that blanks alone
        // count as nothing chosen.
        const QString path = name.isEmpty() ? QStringLiteral("  ") : host.program.filePath(name);
        // The file with the bad character really exists, which leaves the character as the only
        // ground for refusing it.
        if (c.create) host.file(name);
        host.script.thenFiles({path}).then(Answer::Ok);
        FakeColumn cell(QStringLiteral("old.tif"));
        chooseFilesIntoCell(host, cell, true, c.anyFile);
        EXPECT_EQ(cell.rows, QStringList{QStringLiteral("old.tif")}) << c.name;
        // One message, although the cell is filled: a refused single file is reported without the
        // overwrite question being asked first.
        ASSERT_EQ(host.script.messages().size(), 1u) << c.name;
        EXPECT_EQ(host.script.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(host.script.messages()[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(host.statusSink.last(), QString::fromUtf8(c.status));
    }
}

TEST(ChooseCellFiles, SeveralFilesInRowModeFillTheRowAndAddRows) {
    FakeHost host;
    const QString p1 = host.file(QStringLiteral("1.tif"));
    const QString p2 = host.file(QStringLiteral("2.tif"));
    const QString p3 = host.file(QStringLiteral("3.tif"));
    host.script.thenFiles({p1, p2, p3});
    const CellFileChoice choice = ChooseCellFiles(host, "-", false, false);
    EXPECT_TRUE(choice.severalFiles);
    // The separator stands before every path, the first included. writeChosenFiles takes this text
    // apart: the first path goes to the current row, and the other two are appended as rows.
    EXPECT_EQ(choice.text, "/***/" + p1 + "/***/" + p2 + "/***/" + p3);
    // Choosing and writing are separate steps: the cell is touched only by writeChosenFiles, which
    // is why the column can be made after the choice.
    FakeColumn cell(QStringLiteral("-"));
    writeChosenFiles(cell, choice, false);
    EXPECT_EQ(cell.rows, (QStringList{p1, p2, p3}));
    EXPECT_EQ(host.statusSink.last(), QStringLiteral("Файлы успешно выбраны."));
    EXPECT_TRUE(host.script.messages().empty());
}

TEST(ChooseCellFiles, SeveralFilesInFilledRowFollowTheAnswerAndLoseNoFile) {
    FakeHost host;
    const QString p1 = host.file(QStringLiteral("1.tif"));
    const QString p2 = host.file(QStringLiteral("2.tif"));

    // Yes: the first file overwrites the row.
    host.script.thenFiles({p1, p2}).then(Answer::Yes);
    FakeColumn overwritten(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, overwritten, false, true);
    EXPECT_EQ(overwritten.rows, (QStringList{p1, p2}));

    // No: the row keeps its file and every chosen file gets a row of its own.
    host.script.thenFiles({p1, p2}).then(Answer::No);
    FakeColumn kept(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, kept, false, true);
    EXPECT_EQ(kept.rows, (QStringList{QStringLiteral("old.tif"), p1, p2}));
    // Two choices of two files each lead to two questions, not four: the row question is asked
    // once per choice.
    EXPECT_EQ(host.script.asked().filter(kRowQuestion).size(), 2);
}

TEST(ChooseCellFiles, SeveralFilesInOneCellJoinWithBarAndKeepTheCellsFiles) {
    FakeHost host;
    const QString p2 = host.file(QStringLiteral("2.tif"));
    const QString p3 = host.file(QStringLiteral("3.tif"));
    const QString missing = host.program.filePath(QStringLiteral("1.tif"));

    // Add, with the first chosen file missing: the cell's files stay in front.
    host.script.thenFiles({missing, p2, p3}).then(Answer::Yes).then(Answer::Ok);
    FakeColumn added(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, added, true, false);
    // The missing first file leaves no gap: the bar stands only between names, with "old.tif"
    // followed directly by the second chosen file.
    EXPECT_EQ(added.rows, QStringList{"old.tif|" + p2 + "|" + p3});
    EXPECT_EQ(host.messageTexts(), (QStringList{kOneCellQuestion, QStringLiteral("Файл 1.tif не найден.")}));

    // Replace.
    host.script.thenFiles({p2, p3}).then(Answer::No);
    FakeColumn replaced(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, replaced, true, false);
    EXPECT_EQ(replaced.rows, QStringList{p2 + "|" + p3});

    // Do not write.
    host.script.thenFiles({p2, p3}).then(Answer::Cancel);
    FakeColumn untouched(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, untouched, true, false);
    EXPECT_EQ(untouched.rows, QStringList{QStringLiteral("old.tif")});

    // Empty cell: no question.
    host.script.thenFiles({p2, p3});
    // The braces matter: with QString() in parentheses this line would declare a function instead
    // of a column.
    FakeColumn empty(QString{});
    chooseFilesIntoCell(host, empty, true, false);
    EXPECT_EQ(empty.rows, QStringList{p2 + "|" + p3});
    EXPECT_TRUE(host.script.allAnswered());
}

TEST(ChooseCellFiles, SeveralFilesNameEveryRefusedFileAndTakeTheRest) {
    FakeHost host;
    const QString bad = host.file(QStringLiteral("a*b.tif"));
    const QString good = host.file(QStringLiteral("good.tif"));
    const QString missing = host.program.filePath(QStringLiteral("нет.tif"));
    host.script.thenFiles({bad, good, missing}).then(Answer::Ok).then(Answer::Ok);
    FakeColumn cell(QString{});
    chooseFilesIntoCell(host, cell, false, false);
    // The good file takes the current row although a refused one came before it, so no empty row
    // is left in its place.
    EXPECT_EQ(cell.rows, QStringList{good});
    // Refusals are told one by one in the order of the files. The bad-character text has two
    // blanks before the character and is compared exactly.
    EXPECT_EQ(host.messageTexts(), (QStringList{QStringLiteral("Обнаружен в имени файла a*b.tif недопустимый символ  *"),
                                                QStringLiteral("Файл нет.tif не найден.")}));

    // Nothing taken at all: the cell is left alone and no success is claimed.
    host.script.thenFiles({bad, missing}).then(Answer::Yes).then(Answer::Ok).then(Answer::Ok);
    FakeColumn filled(QStringLiteral("old.tif"));
    chooseFilesIntoCell(host, filled, true, false);
    EXPECT_EQ(filled.rows, QStringList{QStringLiteral("old.tif")});
    EXPECT_EQ(host.statusSink.last(), QStringLiteral("Файл не выбран."));
}

TEST(ChooseCellFolder, FieldStartsAtItsFolderOrTheFolderOfItsKey) {
    FakeHost host;
    const QString own = host.folder(QStringLiteral("мои"));
    struct Case { const char* text; const char* key; QString start; };
    // The field's own text wins if it names an existing folder; otherwise the key decides. Three
    // different keys lead to the plans folder, and a key that is not known leads to the program
    // folder itself.
    const Case cases[] = {
        {" мои ", "МППутьДокументы", own},  // the field's own existing folder, trimmed
        {"/no/such/folder", "МППутьДокументы", host.program.filePath(QStringLiteral("Документы"))},
        {"", "МППутьПлана", host.program.filePath(QStringLiteral("Планы"))},
        {"", "МППутьНовыхПланов", host.program.filePath(QStringLiteral("Планы"))},
        {"", "МППутьФайлМП", host.program.filePath(QStringLiteral("Планы"))},
        {"", "МППутьXMLПапка", host.program.filePath(QStringLiteral("Экспорт"))},
        {"", "ДругойКлюч", host.program.path()},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        // Puts the full path in place of the short name but keeps the blanks around it, so the
        // first case still checks the trimming.
        if (text.trimmed() == QStringLiteral("мои")) text.replace(QStringLiteral("мои"), own);
        // Text and key are set for the same element, 3017: the text under its full number, the key
        // under 3017 % 1000 = 17. Both are replaced in each round, as the host is shared by all
        // the cases.
        host.fieldTexts[3017] = text;
        host.fieldKeys[17] = QString::fromUtf8(c.key);
        host.script.then(ScriptedPrompts::Cancelled{});
        EXPECT_EQ(ChooseCellFolder(host, "-", true, 3017), QStringLiteral("-"));
        EXPECT_EQ(host.recording.folderStarts.constLast(), c.start) << c.key;
    }
    EXPECT_EQ(host.script.asked().constLast(), QStringLiteral("<folder> Выберите папку:"));
    // A cancelled folder dialog leaves its prompt as the last status, unlike a cancelled file
    // dialog, which ends with a text saying that no file was chosen.
    EXPECT_EQ(host.statusSink.last(), QStringLiteral("Выберите папку с файлами..."));
}

TEST(ChooseCellFolder, ChosenFolderIsRememberedAndOverwritesOnlyWhenAllowed) {
    FakeHost host;
    const QString chosen = host.folder(QStringLiteral("выбор"));

    host.script.then(chosen);
    FakeColumn empty(QStringLiteral("-"));
    // Element 5 has neither text nor key in this host. The dash counts as empty here too, so a
    // single queued answer, the folder, is enough.
    chooseFolderIntoCell(host, empty, true, 5);
    EXPECT_EQ(empty.rows, QStringList{chosen});
    EXPECT_EQ(host.remembered.sFieldFolder, chosen);
    EXPECT_EQ(host.statusSink.last(), QStringLiteral("Папка успешно выбрана."));

    const QString question = QStringLiteral("В эту строку уже был добавлен файл или папка. Перезаписать?");
    // The folder is picked first and the overwrite question follows, so the answers must be queued
    // in that order.
    host.script.then(chosen).then(Answer::No);
    EXPECT_EQ(ChooseCellFolder(host, "old", true, 5), QStringLiteral("old"));
    host.script.then(chosen).then(Answer::Yes);
    EXPECT_EQ(ChooseCellFolder(host, "old", true, 5), chosen);
    EXPECT_EQ(host.messageTexts(), (QStringList{question, question}));

    // An empty folder name is not the same as a cancel: it brings up a message that has to be
    // closed with Ok, and the cell keeps its text.
    host.script.then(QString{}).then(Answer::Ok);
    EXPECT_EQ(ChooseCellFolder(host, "old", true, 5), QStringLiteral("old"));
    EXPECT_EQ(host.messageTexts().constLast(), QStringLiteral("Папка не выбрана."));
    EXPECT_EQ(host.statusSink.last(), QStringLiteral("Папка не выбрана."));
}

TEST(ChooseCellFolder, CellWithoutFieldStartsAtTheRememberedFolder) {
    FakeHost host;
    const QString last = host.folder(QStringLiteral("last"));
    host.remembered.sFieldFolder = last;
    host.script.then(ScriptedPrompts::Cancelled{});
    // Element -1 means that the cell has no field behind it. The flag then picks the remembered
    // folder to use: true for sFieldFolder, false for sOpenRisPath.
    ChooseCellFolder(host, "", true, -1);
    EXPECT_EQ(host.recording.folderStarts.constLast(), last);

    // A picture folder that is gone falls back to the rasters folder, or the program folder.
    host.remembered.sOpenRisPath = host.program.filePath(QStringLiteral("gone"));
    host.script.then(ScriptedPrompts::Cancelled{});
    ChooseCellFolder(host, "", false, -1);
    // The rasters folder does not exist yet at this point, so the start falls through to the
    // program folder. Creating it earlier would change what this step checks.
    EXPECT_EQ(host.recording.folderStarts.constLast(), host.program.path());
    const QString rasters = host.folder(QStringLiteral("Растры"));
    // An empty remembered folder is treated like one that is gone; now that the rasters folder
    // exists, it is used.
    host.remembered.sOpenRisPath.clear();
    host.script.then(rasters);
    EXPECT_EQ(ChooseCellFolder(host, "", false, -1), rasters);
    EXPECT_EQ(host.recording.folderStarts.constLast(), rasters);
    EXPECT_EQ(host.remembered.sOpenRisPath, rasters);
}

TEST(NumberedFileName, BracketNumberOfTheBaseName) {
    struct Case { const char* path; int number; };
    // The number must stand in brackets at the very end of the base name, and blanks inside the
    // brackets are allowed. Fractions round to the nearest whole number and halves to the even
    // one: 2.5 gives 2, 3.5 gives 4. A value too large for int, such as 99999999999, gives 0, the
    // same as no number at all.
    const Case cases[] = {
        {"/d/a (12).doc", 12}, {"/d/a ().doc", 0}, {"/d/a (x).doc", 0}, {"/d/a.doc", 0},
        {"/d/a ( 3 ).doc", 3}, {"/d/a (2.5).doc", 2}, {"/d/a (3.5).doc", 4}, {"/d/(7).doc", 7},
        {"/d/a (99999999999).doc", 0}, {"/d/a (5)x.doc", 0}, {"/d/a 5).doc", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBracketNumber(QString::fromUtf8(c.path)), c.number) << c.path;
}

TEST(NumberedFileName, LatestNumberedCopyIsFound) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Only "(7)" may win: letter case is ignored in the name and the extension, while "(9)" has
    // another extension and "(11)" belongs to a longer base name.
    for (const char* name : {"Отчет.doc", "Отчет (2).doc", "отчет (7).DOC", "Отчет (9).odt", "Отчеты (11).doc"}) {
        writeBytes(folder + "/" + QString::fromUtf8(name), "x");
    }
    QString path = folder + QStringLiteral("/Отчет.doc");
    EXPECT_TRUE(LatestNumberedFileName(path));
    // The path is changed in place. It keeps the spelling it was given, with only the number
    // added, so the result ends in "(7).doc" although the file was written as "(7).DOC".
    EXPECT_EQ(path, folder + QStringLiteral("/Отчет (7).doc"));

    QString alone = folder + QStringLiteral("/Новый.doc");
    // No file of this name exists, numbered or not: the answer is false and the path must come
    // back unchanged. The same holds below for a folder that does not exist.
    EXPECT_FALSE(LatestNumberedFileName(alone));
    EXPECT_EQ(alone, folder + QStringLiteral("/Новый.doc"));

    QString nowhere = QStringLiteral("/no/such/folder/План.doc");
    EXPECT_FALSE(LatestNumberedFileName(nowhere));
    EXPECT_EQ(nowhere, QStringLiteral("/no/such/folder/План.doc"));
}

TEST(SpecialFolders, DocumentsFolderAndNoRegistry) {
    // Compared with Qt's own answer instead of a fixed path, because the documents folder depends
    // on the user's environment.
    EXPECT_EQ(GetSpecialFolderPath(kDocumentsFolderId),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(GetSpecialFolderPath(12345), QString());
    // The cast is written out because the constant is above 2147483647, the largest int32_t.
    EXPECT_EQ(ReadRegistryDword(int32_t(0x80000001u), "SOFTWARE\\Microsoft", "HideFileExt"), 0);
}

}  // namespace
}  // namespace veredan
