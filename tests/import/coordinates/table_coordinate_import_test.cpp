#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"
#include "coordinate_import_fakes.h"
#include "office_table_fixtures.h"
#include "platform/office/office_converter.h"
#include "support/fake_office_converter.h"
#include "support/fake_office_worker.h"
#include "support/temp_home.h"
#include "import/coordinates/import_status.h"

namespace veredan::testing {
namespace {


// The table import dialog answered through its real load and confirm.
class ScriptedTableDialogs final : public TableImportDialogs {
public:
    using Edit = std::function<void(TableImportForm&)>;

    // Records the form before the edit, so shownForms holds what the user would have been offered.
    // An empty layoutEdit plays a cancelled dialog. A form that the real confirmation does not
    // accept also ends as a cancel here, since nothing asks again.
    std::optional<TableImportSettings> tableLayout(TableImportLayout layout, const TableImportSettings& kept) override {
        TableImportForm form = LoadTableImportForm(kept, layout);
        shownForms.push_back(form);
        if (!layoutEdit) return std::nullopt;
        (*layoutEdit)(form);
        auto confirmed = ConfirmTableImportForm(form, kept);
        if (auto* settings = std::get_if<TableImportSettings>(&confirmed)) return *settings;
        return std::nullopt;
    }
    // The reply is an index into the captions, counted from 0. nullopt is a cancel, and -1 is a
    // confirmation with no entry selected; the command treats the two differently.
    std::optional<int> chooseParcel(const QStringList& captions) override {
        shownParcels.push_back(captions);
        return parcelReply;
    }

    // By default the dialog is confirmed unchanged. Resetting the optional, as opposed to giving
    // an edit that does nothing, is what cancels it.
    std::optional<Edit> layoutEdit = Edit([](TableImportForm&) {});
    std::optional<int> parcelReply = 0;
    std::vector<TableImportForm> shownForms;
    std::vector<QStringList> shownParcels;
};

// The conversions asked for, as "a.doc -> docx (writer)".
QStringList callsOf(const FakeOfficeConverter& converter) {
    QStringList calls;
    for (const FakeOfficeConverter::Call& call : converter.calls) {
        calls << QStringLiteral("%1 -> %2 (%3)")
                     .arg(QFileInfo(call.source).fileName(), call.format)
                     .arg(call.program == OfficeSuiteProgram::Calc ? "calc" : "writer");
    }
    return calls;
}

// A command run with the table import in place.
struct TableRun {
    CoordinateImportRun run;
    TableImportSettings settings;
    ScriptedTableDialogs dialogs;
    FakeOfficeConverter converter;
    // Declared last because it is built from the members above, and members are initialised in the
    // order of declaration. What the import changes in the settings shows in this struct's own
    // settings member.
    TableImportEnvironment environment{settings, dialogs, converter};

    // The run keeps a pointer to a member of this object, so a TableRun must stay where it was
    // made: a copy would still point at the environment of the original.
    TableRun() { run.tables = &environment; }
    // messages: how many message boxes to answer with OK.
    void importFile(const QString& name, const QByteArray& bytes, int filter, int messages = 0) {
        // The filter is the number of the file type picked in the open dialog. The tests here use
        // 1 for object files, 2 for workbooks, 3 for Word documents and 11 for a mix of office
        // formats.
        run.prompts.thenFiles({run.file(name, bytes)}, filter);
        for (int i = 0; i < messages; ++i) run.prompts.then(Answer::Ok);
        // With these options off, the inserted rows follow the order of the points in the file,
        // which lets the tests look at rows by index.
        run.dialogs.options.thenConfirm([](PointInsertionForm& form) {
            form.startNorthWest = false;
            form.clockwise = false;
            form.blankRowAfterContour = false;
        });
        run.run();
    }
};

// Object files are Windows-1251 text with CRLF line ends, the last line included.
QByteArray kmb(const QStringList& lines) { return encodeWindows1251(lines.join("\r\n") + "\r\n").bytes; }

// After two heading lines, a "УЧ" line gives a parcel number and the next line its name. A "ТЧ"
// line gives the parcel number, X, Y and, in its last field, the designation. The quotes around
// "512,25" keep its decimal comma from splitting the field.
const QStringList kThreeParcels = {
    "ВЕРЕДАН", "ОБРАТНАЯ",
    "\"УЧ\",1", "Участок первый", "\"ТЧ\",1,,1,1,,а1", "\"ТЧ\",1,,2,2,,а2",
    "\"УЧ\",2", "Участок второй", "\"ТЧ\",2,,\"512,25\",318.5,,б1", "\"ТЧ\",2,,600,400,,б2", "\"ТЧ\",2,,700,300,,б3",
    "\"ТЧ\",2,,\"512,25\",318.5,,б1",
    "\"УЧ\",3", "Участок третий", "\"ТЧ\",3,,3,3,,в1",
};

TEST(TableCoordinateImport, TheChosenParcelOfAnObjectFileIsWritten) {
    TableRun t;
    // Index 1 picks the second parcel, whose outline repeats its first point б1 at the end.
    t.dialogs.parcelReply = 1;
    t.importFile(QStringLiteral("Объекты.kmb"), kmb(kThreeParcels), 1);
    ASSERT_EQ(t.dialogs.shownParcels.size(), 1u);
    EXPECT_EQ(t.dialogs.shownParcels[0], QStringList({"Участок первый", "Участок второй", "Участок третий"}));
    // Three different points and the repeated б1 make four, so the closing point is kept as a row
    // of its own.
    EXPECT_EQ(t.run.status.last(), QStringLiteral("Импортировано точек: 4"));
    const QStringList rows = t.run.rows();
    ASSERT_GE(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("б1|512.25|318.5"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("б1|512.25|318.5"))) << rows[3].toStdString();
    // The import marks the document as modified once, not once for each point.
    EXPECT_EQ(t.run.host.modifiedMarks, 1);
}

TEST(TableCoordinateImport, ObjectFileOutcomes) {
    struct Case {
        const char* what;
        QStringList lines;
        std::optional<int> parcelReply;
        bool dialogShown;
        QString status;
        QString message;
    };
    // In the first case the sole header has number 5, so the point filed under 1 is left out and
    // one point remains. A cancel is silent, while confirming without a selection brings a
    // message. Choosing the parcel numbered 0 ends in that same message, although an entry was
    // selected.
    const std::vector<Case> cases = {
        {"one header imports its own parcel without asking",
         {"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",5", "Единственный", "\"ТЧ\",1,,1,1,,не", "\"ТЧ\",5,,9,9,,да"}, 0, false,
         "Импортировано точек: 1", ""},
        {"cancel", kThreeParcels, std::nullopt, true, kImportNotDone, ""},
        {"typing left no entry selected", kThreeParcels, -1, true, kImportNotDone,
         "Не был выбран участок, импорт не выполнен."},
        {"a header number in quotes is read",
         {"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",\"0\"", "Нулевой", "\"УЧ\",2", "Второй"}, 0, true, kImportNotDone,
         "Не был выбран участок, импорт не выполнен."},
        {"a parcel without points", {"ВЕРЕДАН", "ОБРАТНАЯ", "\"УЧ\",1", "Пустой"}, 0, false,
         "Нет ни одной точки для импорта.", ""},
        {"not an object file", {"ЧТО-ТО", "ОБРАТНАЯ"}, 0, false, kImportNotDone,
         "Файл не является файлом программы \"Вередан\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRun t;
        t.dialogs.parcelReply = c.parcelReply;
        // One message box is answered where a message is expected and none elsewhere; allAnswered
        // below then fails if an expected box did not appear.
        t.importFile(QStringLiteral("a.kmb"), kmb(c.lines), 1, c.message.isEmpty() ? 0 : 1);
        EXPECT_EQ(!t.dialogs.shownParcels.empty(), c.dialogShown);
        EXPECT_EQ(t.run.status.last(), c.status);
        const QString message = t.run.prompts.messages().empty() ? QString() : t.run.prompts.messages().back().text;
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(t.run.prompts.allAnswered());
    }
}

TEST(TableCoordinateImport, OfficeTablesKeepTheirSettingsForTheNextRun) {
    TableRun t;
    t.dialogs.layoutEdit = [](TableImportForm& form) {
        form.toEmptyRow = false;
        // The table has four rows with the caption in row 1, so rows 2 to 50 give three points.
        form.rowTexts = {"2", "50"};
    };
    std::vector<QStringList> rows = {{"№", "X", "Y"}, {"н1", "10", "20"}, {"н2", "11", "21"}, {"н3", "12", "22"}};
    t.importFile(QStringLiteral("Таблица.docx"), docxWithBody(wordTable(rows, 3)), 3);
    EXPECT_EQ(t.run.status.last(), QStringLiteral("Импортировано точек: 3"));
    EXPECT_EQ(t.dialogs.shownForms.at(0).layout, TableImportLayout::WordTable);
    EXPECT_EQ(t.settings.lImportRows, (std::array<int, 2>{2, 4}));  // lowered to the row count
    // A .docx is already a package and is read directly, without the converter.
    EXPECT_TRUE(t.converter.calls.empty());

    // The same settings are offered again; a spreadsheet is read by letters.
    TableRun next;
    // Carries the settings over by hand, standing in for a later run of the command.
    next.settings = t.settings;
    next.dialogs.layoutEdit = [](TableImportForm&) {};
    next.importFile(QStringLiteral("Книга.xlsx"), xlsxWith({xlsxRows({{2, "к1", "1.5", "2.5"}, {3, "к2", "3", "4"}})}, 0),
                    2);
    EXPECT_EQ(next.dialogs.shownForms.at(0).layout, TableImportLayout::Spreadsheet);
    // The offered last row is 4, the value lowered by the Word import, and not the 50 typed there.
    // Word tables and sheets share the row settings, so rows 2 to 4 are now applied to the
    // workbook and find its two points.
    EXPECT_EQ(next.dialogs.shownForms.at(0).rowTexts, (std::array<QString, 2>{"2", "4"}));
    EXPECT_EQ(next.run.status.last(), QStringLiteral("Импортировано точек: 2"));
    EXPECT_TRUE(next.run.rows().at(0).startsWith(QStringLiteral("к1|1.5|2.5"))) << next.run.rows().at(0).toStdString();
}

TEST(TableCoordinateImport, LegacyFilesGoThroughTheConverterOnlyAfterTheDialog) {
    // The eight leading bytes and 504 zeros make 512 bytes. It is the content and not the
    // extension that sends a file to the converter: below, the same name a.xls with package bytes
    // is read without a conversion.
    const QByteArray ole2 = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    const QByteArray xlsx = xlsxWith({xlsxRows({{4, "т1", "5", "6"}})}, 0);
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        int filter;
        std::function<void(TableRun&)> arrange;
        QString status;
        QString message;
        MessageIcon icon;
        QStringList calls;
    };
    OfficeConversion failed;
    failed.error = QStringLiteral("LibreOffice не смог преобразовать файл a.xls (код завершения 81): Error: source file could not be loaded");
    OfficeConversion converted;
    converted.bytes = xlsx;
    // A conversion may report success and still deliver bytes that cannot be opened as a package,
    // so its result is checked like a file from the user.
    OfficeConversion notAPackage;
    notAPackage.bytes = QByteArray("not a zip");
    // A missing LibreOffice is found out by asking for the conversion, so those cases still list
    // one call. A .doc is converted to .docx by Writer and an .xls to .xlsx by Calc. The cancelled
    // dialog leaves the list empty, which shows that the dialog comes before the conversion.
    const std::vector<Case> cases = {
        {"no LibreOffice for a .doc", "a.doc", ole2, 3, [](TableRun& t) { t.converter.beMissing(OfficeSuiteProgram::Writer); }, kImportNotDone,
         "Для этой операции нужен LibreOffice. Установите пакет libreoffice-writer-nogui", MessageIcon::Exclamation,
         {"a.doc -> docx (writer)"}},
        {"no LibreOffice for an .xls", "a.xls", ole2, 2, [](TableRun& t) { t.converter.beMissing(OfficeSuiteProgram::Calc); }, kImportNotDone,
         "Для этой операции нужен LibreOffice. Установите пакет libreoffice-calc-nogui", MessageIcon::Exclamation,
         {"a.xls -> xlsx (calc)"}},
        // LibreOffice's English reason is told in Russian with the file's name.
        {"a failed conversion", "a.xls", ole2, 2, [&](TableRun& t) { t.converter.answer = failed; }, kImportNotDone,
         "LibreOffice не смог открыть файл ", MessageIcon::Information, {"a.xls -> xlsx (calc)"}},
        {"a converted workbook is read", "a.xls", ole2, 2, [&](TableRun& t) { t.converter.answer = converted; },
         "Импортировано точек: 1", "", MessageIcon::None, {"a.xls -> xlsx (calc)"}},
        {"a conversion that gives no package", "a.xls", ole2, 2, [&](TableRun& t) { t.converter.answer = notAPackage; },
         kImportNotDone, "", MessageIcon::Exclamation, {"a.xls -> xlsx (calc)"}},
        {"an .xls that is a package is read as it is", "a.xls", xlsx, 2, [](TableRun&) {}, "Импортировано точек: 1",
         "", MessageIcon::None, {}},
        {"the dialog cancelled: no conversion", "a.doc", ole2, 3,
         [](TableRun& t) { t.dialogs.layoutEdit.reset(); }, kImportNotDone, "", MessageIcon::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRun t;
        c.arrange(t);
        // MessageIcon::None doubles as "no message expected", so the number of boxes to answer
        // follows from the icon.
        t.importFile(c.name, c.bytes, c.filter, c.icon == MessageIcon::None ? 0 : 1);
        EXPECT_EQ(t.run.status.last(), c.status);
        EXPECT_EQ(callsOf(t.converter), c.calls);
        if (c.icon == MessageIcon::None) {
            EXPECT_TRUE(t.run.prompts.messages().empty());
        } else {
            ASSERT_EQ(t.run.prompts.messages().size(), 1u);
            EXPECT_EQ(t.run.prompts.messages()[0].icon, c.icon);
            // An empty message beside a real icon means that the wording is not compared, just
            // that one box with that icon appeared.
            if (!c.message.isEmpty()) {
                EXPECT_TRUE(t.run.prompts.messages()[0].text.startsWith(c.message))
                    << t.run.prompts.messages()[0].text.toStdString();
                EXPECT_FALSE(t.run.prompts.messages()[0].text.contains("Error:"));
            }
        }
    }
}

// The real converter where LibreOffice cannot do the work: none at all, a
// program in its place that is no LibreOffice (the worker cannot load
// LibreOffice from its folder), a worker that fails the document with
// LibreOffice's English words, one that hangs past the time-out. The user
// reads each in Russian, naming the file.
TEST(TableCoordinateImport, TheRealConverterOverStandInPrograms) {
    struct Case {
        const char* what;
        bool programThere;  // VEREDAN_SOFFICE names a program (no LibreOffice), else one that is not there
        QByteArray worker;  // the stand-in worker, with a program of its own; empty: the real worker
        QString text;
        MessageIcon icon;
    };
    const std::vector<Case> cases = {
        {"absent", false, "", "указанная в переменной окружения VEREDAN_SOFFICE", MessageIcon::Exclamation},
        {"no LibreOffice", true, "", "LibreOffice не смог обработать файл", MessageIcon::Information},
        {"fails the document", true,
         "echo ready\nwhile read -r line; do printf 'failed\\tsource file could not be loaded\\n'; done\n",
         "Книга.xls", MessageIcon::Information},
        {"a hang", true, "echo ready\nread -r line\nsleep 30 </dev/null >/dev/null\n", "остановлен",
         MessageIcon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FakeOfficeWorker> worker;
        if (!c.worker.isEmpty()) worker.emplace(c.worker);  // with a program of its own
        QTemporaryDir programs;
        const QString program = programs.filePath("soffice");
        if (c.programThere && !worker) {
            // Never run: the editor only looks for it, and the worker loads LibreOffice from its folder.
            writeBytes(program, "#!/bin/sh\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Set before the converter is made and the import run. In the "absent" case the path lies
        // in an empty temporary folder, so it names a file that does not exist.
        if (!worker) qputenv("VEREDAN_SOFFICE", program.toLocal8Bit());
        TableRun t;
        LibreOfficeConverter converter(500);
        // Takes the place of the environment in TableRun, whose fake converter is then unused,
        // while the settings and dialogs remain shared with it.
        TableImportEnvironment environment{t.settings, t.dialogs, converter};
        t.run.tables = &environment;
        t.importFile(QStringLiteral("Книга.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 2, 1);
        // Cleared before the checks, because the fatal assertion below leaves the test early and
        // the variable would stay set for later tests in the process.
        if (!worker) qunsetenv("VEREDAN_SOFFICE");
        EXPECT_EQ(t.run.status.last(), kImportNotDone);
        ASSERT_EQ(t.run.prompts.messages().size(), 1u);
        EXPECT_EQ(t.run.prompts.messages()[0].icon, c.icon);
        const QString text = t.run.prompts.messages()[0].text;
        EXPECT_TRUE(text.contains(c.text)) << text.toStdString();
        // A missing program is about the program; the rest are about the file.
        EXPECT_EQ(text.contains("Книга.xls"), c.icon == MessageIcon::Information) << text.toStdString();
        EXPECT_FALSE(text.contains("could not")) << text.toStdString();  // LibreOffice's words stay in the protocol
    }
}

TEST(TableCoordinateImport, HostilePackagesAreRefusedNamingTheFile) {
    // A sheet that unpacks past the part cap, a file that is no zip, a broken
    // sheet part.
    QByteArray bomb = xlsxWith({QString()}, 0);
    {
        OfficePackageWriter writer;
        writer.addPart("[Content_Types].xml", "<Types/>");
        writer.addPart("xl/workbook.xml",
                       "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>");
        writer.addPart("xl/_rels/workbook.xml.rels",
                       "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
        // 65 MiB of blanks compress to less than 1 MiB, so the file's size on disk gives no hint
        // of what the part unpacks to.
        writer.addPart("xl/worksheets/sheet1.xml", "<worksheet>" + QByteArray(65 * 1024 * 1024, ' ') + "</worksheet>");
        bomb = writer.toBytes(nullptr).value_or(QByteArray());
    }
    // Makes sure the file itself is small, so that the refusal comes from the unpacked part and
    // not from the size of the file.
    ASSERT_LT(bomb.size(), 1024 * 1024);
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString reason;
    };
    // The three failures arise at different depths: unpacking a part, opening the container, and
    // parsing XML whose table and row are left unclosed.
    const std::vector<Case> cases = {
        {"zip bomb", "бомба.xlsx", bomb, "слишком велика"},
        {"not a zip", "текст.docx", "просто текст", "zip"},
        {"broken XML", "сломан.odt", odtWithText("<table:table><table:table-row>"), "повреждена"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableRun t;
        const QStringList before = t.run.rows();
        t.importFile(c.name, c.bytes, 11, 1);
        EXPECT_EQ(t.run.status.last(), kImportNotDone);
        ASSERT_EQ(t.run.prompts.messages().size(), 1u);
        const QString text = t.run.prompts.messages()[0].text;
        EXPECT_TRUE(text.contains(c.name)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        // A refused file leaves the document as it was: the same rows as before the import and no
        // modified mark.
        EXPECT_EQ(t.run.rows(), before);
        EXPECT_EQ(t.run.host.modifiedMarks, 0);
    }
}

}  // namespace
}  // namespace veredan::testing
