/*
 * Checks that tables in the old binary Word and Excel formats give coordinate points when a real
 * LibreOffice does the conversion. Packages built in memory are saved by LibreOffice as .doc and
 * .xls, and the import function then reads those files back through the conversion service. The
 * dialogs are replaced by one that accepts whatever settings it is offered, so the default
 * settings decide which rows and columns are read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "import/coordinates/table_coordinate_import.h"
#include "office_table_fixtures.h"
#include "platform/office/office_conversion_service.h"
#include "platform/office/office_converter.h"
#include "platform/qt_long_work.h"
#include "platform/status_sink.h"
#include "support/office_programs.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {
namespace {

class DefaultTableDialogs final : public TableImportDialogs {
public:
    std::optional<TableImportSettings> tableLayout(TableImportLayout, const TableImportSettings& kept) override {
        return kept;
    }
    std::optional<int> chooseParcel(const QStringList&) override { return 0; }
};

// A Word 97 document and an Excel 97 workbook that LibreOffice saves from
// our own packages are read back through the conversion service.
TEST(OfficeIntegration, LegacyDocAndXlsMadeByLibreOfficeAreReadThroughTheConversion) {
    VEREDAN_NEEDS_OFFICE_PROGRAMS(testing::OfficeProgram::LibreOffice);
    LibreOfficeConverter converter;
    QTemporaryDir dir;
    // Returns the path of the converted file, which stands beside its source under the same base
    // name: Таблица.docx becomes Таблица.doc. A failed conversion is recorded by the expectation
    // and an empty file is written, so the later comparison fails too instead of an empty optional
    // being read.
    const auto legacy = [&](const QString& name, const QByteArray& package, const QString& format,
                            OfficeSuiteProgram program) {
        const QString source = dir.filePath(name);
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(package);
        // Closing flushes Qt's buffer; the converter is given a path and could otherwise find the
        // file incomplete.
        file.close();
        const OfficeConversion made = converter.convert(source, format, program);
        EXPECT_TRUE(made.bytes) << made.error.toStdString();
        const QString target = dir.filePath(QFileInfo(name).completeBaseName() + (program == OfficeSuiteProgram::Calc ? ".xls" : ".doc"));
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(made.bytes.value_or(QByteArray()));
        return target;
    };
    // Both files hold their first point in row 4, the document by way of two blank rows under the
    // caption, so one set of untouched settings serves both.
    const QString doc = legacy("Таблица.docx",
                               docxWithBody(wordTable({{"№", "X", "Y"}, {"", "", ""}, {"", "", ""},
                                                       {"н1", "512,25", "318.5"}, {"н2", "600", "400"}}, 3)),
                               "doc", OfficeSuiteProgram::Writer);
    const QString xls = legacy("Книга.xlsx", xlsxWith({xlsxRows({{4, "к1", "1000.5", "2000"}, {5, "к2", "1001", "2001.75"}})}, 0),
                               "xls", OfficeSuiteProgram::Calc);

    struct Case {
        CoordinateReaderKind kind;
        QString path;
        QStringList points;
    };
    const std::vector<Case> cases = {
        {CoordinateReaderKind::WordTable, doc, {"н1 512.25 318.5", "н2 600 400"}},
        {CoordinateReaderKind::SpreadsheetTable, xls, {"к1 1000.5 2000", "к2 1001 2001.75"}},
    };
    for (const Case& c : cases) {
        // Taken before the import, for the comparison that ends the loop body.
        const QByteArray before = [&] {
            QFile f(c.path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TableImportSettings settings;
        DefaultTableDialogs dialogs;
        // As the window reads them: through the conversion service, off this thread.
        QtLongWorkRunner runner(nullptr, QStringLiteral("Импорт координат"), 0);
        OfficeConversionService service(converter, runner);
        TableImportEnvironment environment{settings, dialogs, service};
        ScriptedPrompts prompts;
        RecordingStatusSink status;
        const TableReadOutcome read = ReadTableCoordinateFile(c.kind, c.path, environment, prompts, status);
        EXPECT_FALSE(read.ended) << c.path.toStdString();
        EXPECT_EQ(pointTexts(read.content), c.points) << c.path.toStdString();
        QFile after(c.path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);  // the file itself is only read
    }
}

}  // namespace
}  // namespace veredan::testing
