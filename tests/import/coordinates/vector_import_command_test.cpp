/*
 * Runs the whole import command on DXF and MIF files, with file choice, dialogs and messages
 * answered from queues, and checks the rows that land in the point table. A test writes its files,
 * queues the replies in advance, calls run, and then reads the table, the status text, the prompts
 * and the remembered column choice. The tables of cases cover contour numbering, the data file
 * beside a MIF file, cancelling and refused files. The last test calls the file name rules
 * directly.
 */
#include <gtest/gtest.h>

#include "common/cyrillic_codepages.h"
#include "coordinate_import_fakes.h"
#include "import/coordinates/coordinate_reader_dispatch.h"
#include "import/coordinates/vector_file_import.h"
#include "support/temp_home.h"
#include "import/coordinates/import_status.h"

namespace veredan::testing {
namespace {


// Scripted answers; g++ 12 wrongly warns that the QString of the variant
// reply may be used uninitialised where these are inlined.
// Options that keep the figures as read: no turning, no blank rows.
void keepFiguresAsRead(CoordinateImportRun& run) {
    // The function edits the form before it is confirmed. With the options left on, the points
    // would be turned and reordered, and the expected rows could no longer be read off the file
    // contents.
    run.dialogs.options.thenConfirm([](PointInsertionForm& form) {
        form.startNorthWest = false;
        form.clockwise = false;
        form.blankRowAfterContour = false;
    });
}

// Contour designation, X and Y of every row.
QStringList contourRows(const CoordinateImportRun& run) {
    // The cells of a row are joined with "|", so "(1)|2|1" is contour (1) with X 2 and Y 1, and a
    // missing designation leaves the string starting with "|".
    return rowsOf(*run.host.table, {point_table::kParcel, point_table::kX, point_table::kY});
}

// Group codes and values stand on lines of their own, so the entities passed in must end with a
// line break or the closing ENDSEC would run into their last value.
QByteArray dxfOf(const QByteArray& entities) {
    return "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + entities + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// A line from x 1, y 2 to x 3, y 4. The table's X is the drawing's y, so the rows expected from it
// are 2|1 and 4|3.
const QByteArray kDxfLine = "  0\r\nLINE\r\n 10\r\n1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n";
const QByteArray kDxfPoint = "  0\r\nPOINT\r\n 10\r\n7\r\n 20\r\n8\r\n";

// Seven lines long, which matters where a message names a line number. The Cyrillic column names
// are UTF-8 bytes here, so the test that reads the names converts the text to Windows-1251 first.
const QByteArray kMifHeader = "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nColumns 2\n  Номер Char(5)\n"
                              "  Участок Char(10)\nData\n";

TEST(VectorImportCommand, FiguresAreNumberedAsContoursOnlyWhenThereAreSeveral) {
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        QStringList rows;
    };
    // Two figures are numbered (1) and (2), while a single one gets no designation at all. The
    // differing case of the extension also shows that it plays no part in choosing the reader.
    const std::vector<Case> cases{
        {"two DXF figures", "чертеж.DXF", dxfOf(kDxfLine + kDxfPoint), {"(1)|2|1", "(1)|4|3", "(2)|8|7"}},
        {"one DXF figure", "чертеж.dxf", dxfOf(kDxfLine), {"|2|1", "|4|3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateImportRun run;
        // The second argument is the index of the file filter picked in the prompt: 6 goes with
        // the DXF files here and 7 with the MIF files.
        run.prompts.thenFiles({run.file(QString::fromUtf8(c.name), c.bytes)}, 6);
        keepFiguresAsRead(run);
        run.run();
        EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: %1").arg(c.rows.size()));
        EXPECT_EQ(contourRows(run), c.rows);
        EXPECT_TRUE(run.prompts.allAnswered());
    }
}

TEST(VectorImportCommand, AnInterchangeFileWithoutDataAsksWhetherToNumberContours) {
    // The ellipse is given by its box from 0 0 to 10 4. Its centre, x 5 and y 2, becomes the row
    // 2|5, and its radius is half the width, 5; half the height would give 2.
    const QByteArray objects = "Line 1 2 3 4\nEllipse 0 0 10 4\n";
    for (const Answer reply : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(reply == Answer::Yes);
        CoordinateImportRun run;
        // A point column left from an earlier import. It must be empty afterwards, since a file
        // without data has no column to name.
        run.mifColumns.pointColumn = QStringLiteral("1");
        // No .mid file is written beside it, and that is what makes the command ask a question
        // instead of showing the column dialog.
        run.prompts.thenFiles({run.file(QStringLiteral("a.mif"), kMifHeader + objects)}, 7);
        keepFiguresAsRead(run);
        answer(run.prompts, reply);
        run.run();
        ASSERT_EQ(run.prompts.messages().size(), 1u);
        EXPECT_EQ(run.prompts.messages()[0].text, QStringLiteral("Нумеровать контуры при импорте автоматически?"));
        EXPECT_EQ(run.prompts.messages()[0].buttons, MessageButtons::YesNo);
        // The list holds no column dialog, so the question has taken its place.
        EXPECT_EQ(run.dialogs.shown, (QStringList{"options", "styles"}));
        EXPECT_EQ(run.mifColumns.numberContours, reply == Answer::Yes);
        EXPECT_EQ(run.mifColumns.pointColumn, QString());
        const QString first = reply == Answer::Yes ? QStringLiteral("(1)") : QString();
        const QString second = reply == Answer::Yes ? QStringLiteral("(2)") : QString();
        EXPECT_EQ(contourRows(run), (QStringList{first + "|2|1", first + "|4|3", second + "|2|5"}));
        // The ellipse's radius stands in the point-type column.
        EXPECT_EQ(run.host.table->textMatrix(3, point_table::kSymbol), QStringLiteral("5"));
    }
}

TEST(VectorImportCommand, DataColumnsChosenInTheDialogNameAndOrderTheContours) {
    CoordinateImportRun run;
    // Encoded in the code page the header declares, because the column names are compared below.
    // The text object adds no point, and the last point object is put at x 1, y 0, a vertex of the
    // first region.
    const QString path = run.file(QStringLiteral("План.mif"),
                                  encodeWindows1251(QString::fromUtf8(kMifHeader) +
                                                    "Region 1\n 3\n0 0\n1 0\n0 0\nText\n \"подпись\"\n 0 0 1 1\n"
                                                    "Region 1\n 3\n5 5\n6 5\n5 5\nPoint 1 0\n")
                                      .bytes);
    // Data lines match the objects by position: ЗУ2 for the first region, an empty line for the
    // text, ЗУ1 for the second region and 7 for the point. If the text did not use up its line,
    // the second region would lose its name.
    run.file(QStringLiteral("План.MID"),
             encodeWindows1251(QStringLiteral("\"\",\"ЗУ2\"\n\"\",\"\"\n\"\",\"ЗУ1\"\n\"7\",\"\"\n")).bytes);
    run.prompts.thenFiles({path}, 7);
    keepFiguresAsRead(run);
    // Entry 2 is "Участок", as entry 0 is "(нет)". The point entry is left at its preset 1,
    // "Номер".
    run.dialogs.mifReplies.push_back([](MifColumnForm& form) { form.contourEntry = 2; });
    run.run();

    ASSERT_EQ(run.dialogs.mifForms.size(), 1u);
    const MifColumnForm& shown = run.dialogs.mifForms[0];
    EXPECT_EQ(shown.entries, (QStringList{"(нет)", "Номер", "Участок"}));
    EXPECT_EQ(shown.pointEntry, 1);
    EXPECT_TRUE(shown.contourEnabled);
    EXPECT_EQ(run.mifColumns.pointColumn, QStringLiteral("1"));
    EXPECT_EQ(run.mifColumns.contourColumn, QStringLiteral("2"));
    // Two regions of three points each; the point object only lends its name and is not counted.
    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 6"));
    // The point object lay on a vertex of the first region and named it.
    EXPECT_EQ(rowsOf(*run.host.table, {point_table::kParcel, point_table::kPointName, point_table::kX,
                                       point_table::kY}),
              (QStringList{"ЗУ1|н1|5|5", "ЗУ1|н2|5|6", "ЗУ1|н1|5|5", "ЗУ2|н3|0|0", "ЗУ2|7|0|1", "ЗУ2|н3|0|0"}));
}

TEST(VectorImportCommand, CancelOrARefusedFileLeavesThePlanAndTheLastChoice) {
    struct Case {
        const char* what;
        QByteArray mif;
        bool cancel;
        QString message;  // part of the message shown; empty for none
    };
    // The bad line is number 10: seven header lines, "Pline 2", "1 1", and then "2" with a single
    // number.
    const std::vector<Case> cases{
        {"the column dialog cancelled", kMifHeader + "Line 1 2 3 4\n", true, {}},
        {"a point line without two numbers", kMifHeader + "Pline 2\n1 1\n2\n", false,
         QStringLiteral("bad.mif, строка 10: ожидались координаты точки")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateImportRun run;
        run.mifColumns = MifColumnChoice{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), true};
        // A copy, because the run works on run.mifColumns itself.
        const MifColumnChoice before = run.mifColumns;
        run.prompts.thenFiles({run.file(QStringLiteral("bad.mif"), c.mif)}, 7);
        // The data file makes the column dialog appear in both cases, so the refused file fails
        // only after its columns were confirmed.
        run.file(QStringLiteral("bad.mid"), "\"1\",\"a\"\n\"2\",\"b\"\n");
        keepFiguresAsRead(run);
        if (c.cancel) {
            // nullopt stands for Cancel, while a function, even an empty one, stands for OK.
            run.dialogs.mifReplies.push_back(std::nullopt);
        } else {
            run.dialogs.mifReplies.push_back([](MifColumnForm&) {});
            answer(run.prompts, Answer::Ok);
        }
        // Taken before the run, as the table may hold rows of its own that have to survive.
        const QStringList rowsBefore = run.rows();
        run.run();
        EXPECT_EQ(run.status.last(), kImportNotDone);
        EXPECT_EQ(run.rows(), rowsBefore);
        EXPECT_EQ(run.host.modifiedMarks, 0);
        // The dialog came up preset from the last choice.
        ASSERT_EQ(run.dialogs.mifForms.size(), 1u);
        EXPECT_TRUE(run.dialogs.mifForms[0].numberContours);
        // Automatic numbering is on in the preset, and while it is on the contour column cannot be
        // chosen.
        EXPECT_FALSE(run.dialogs.mifForms[0].contourEnabled);
        if (c.cancel) {
            EXPECT_EQ(run.mifColumns.contourColumn, before.contourColumn);
            EXPECT_TRUE(run.prompts.messages().empty());
        } else {
            ASSERT_EQ(run.prompts.messages().size(), 1u);
            // Only a part is compared, so the rest of the message may change without breaking the
            // test.
            EXPECT_TRUE(run.prompts.messages()[0].text.contains(c.message)) << run.prompts.messages()[0].text.toStdString();
        }
    }
}

QByteArray coordinateFixture(const QString& name) {
    // The folder macro has to be a string literal, since it is joined with the text beside it at
    // compile time.
    return readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/coordinate_files/") + name);
}

// Designation, X and Y of every row after importing a fixture with the
// default insertion options (start at the north-west, clockwise).
QStringList importedWithDefaults(const QString& fixture, int filterIndex) {
    CoordinateImportRun run;
    const QString path = run.file(fixture, coordinateFixture(fixture));
    if (fixture.endsWith(QStringLiteral(".mif"))) {
        // Cuts "mif" and adds "mid", so ogr2ogr_polygon.mif brings ogr2ogr_polygon.mid along. Both
        // must land in the same folder for the command to find the data.
        const QString data = fixture.chopped(3) + QStringLiteral("mid");
        run.file(data, coordinateFixture(data));
        // Entry 0 is "(нет)", so no point names are taken from the data file.
        run.dialogs.mifReplies.push_back([](MifColumnForm& form) { form.pointEntry = 0; });
    }
    run.prompts.thenFiles({path}, filterIndex);
    run.dialogs.options.thenConfirm();
    run.run();
    EXPECT_TRUE(run.prompts.allAnswered());
    // The count is fixed in the helper, so it suits only fixtures of five points: four vertices
    // and the first one repeated.
    EXPECT_EQ(run.status.last(), QStringLiteral("Импортировано точек: 5")) << fixture.toStdString();
    return run.rows();
}

TEST(VectorImportCommand, APolygonFromADrawingLandsAsTheSamePolygonFromAnInterchangeFile) {
    // ogr2ogr wrote the polygon once as an interchange file, once as a hatch
    // and once as a polyline whose last vertex repeats its first (flags 0).
    const QStringList fromMif = importedWithDefaults(QStringLiteral("ogr2ogr_polygon.mif"), 7);
    // Stops here on a wrong count, because front and back must not be called on an empty list.
    ASSERT_EQ(fromMif.size(), 5);
    EXPECT_EQ(fromMif.front(), fromMif.back());
    for (const char* drawing : {"ogr2ogr_polygon_hatch.dxf", "ezdxf_lwpolyline_closed_by_repeat.dxf",
                                "ezdxf_r12_polyline_closed_by_repeat.dxf"}) {
        SCOPED_TRACE(drawing);
        // Drawings have no data file and may close the polygon in different ways, yet start point,
        // direction and the repeated last vertex must come out the same as from the MIF file.
        EXPECT_EQ(importedWithDefaults(QString::fromUtf8(drawing), 6), fromMif);
    }
}

TEST(VectorImportCommand, ADrawingOfObjectsNotReadNamesThemAndWritesNothing) {
    CoordinateImportRun run;
    const QString name = QStringLiteral("ezdxf_spline_and_text.dxf");
    run.prompts.thenFiles({run.file(name, coordinateFixture(name))}, 6);
    run.dialogs.options.thenConfirm();
    // The message needs an answer of its own; the status line gets the short text, while the
    // message also lists the object types that were not read.
    answer(run.prompts, Answer::Ok);
    const QStringList before = run.rows();
    run.run();
    EXPECT_EQ(run.status.last(), QStringLiteral("Нет ни одной точки для импорта."));
    ASSERT_EQ(run.prompts.messages().size(), 1u);
    EXPECT_EQ(run.prompts.messages()[0].text,
              QStringLiteral("Нет ни одной точки для импорта. Не читаются объекты файла: SPLINE, TEXT."));
    EXPECT_EQ(run.rows(), before);
    EXPECT_EQ(run.host.modifiedMarks, 0);
}

TEST(VectorImportCommand, TheDataFileIsTheSameNameWithMidInAnyCase) {
    QTemporaryDir folder;
    // Creates an empty file and returns its path. The file is closed when the lambda ends, so it
    // is on disk before the next lookup.
    const auto touch = [&folder](const QString& name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        return folder.filePath(name);
    };
    touch(QStringLiteral("a.mif"));
    // No data file exists yet, and the answer is an empty path rather than the name it would have.
    EXPECT_EQ(MifDataFilePath(folder.filePath(QStringLiteral("a.mif"))), QString());
    const QString upper = touch(QStringLiteral("a.MID"));
    EXPECT_EQ(MifDataFilePath(folder.filePath(QStringLiteral("a.mif"))), upper);
    // From here both spellings lie in the folder, which presumes a file system that tells case
    // apart, and the lower-case one must win over a.MID.
    const QString exact = touch(QStringLiteral("a.mid"));
    EXPECT_EQ(MifDataFilePath(folder.filePath(QStringLiteral("a.mif"))), exact);

    // The extension decides in any case of letters: filter indexes 1 and 11 are not the 7 and 6
    // used for these formats above, and the reader is still the right one.
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("X.MIF"), 1), CoordinateReaderKind::Mif);
    EXPECT_EQ(CoordinateReaderFor(QStringLiteral("x.Dxf"), 11), CoordinateReaderKind::Dxf);
}

}  // namespace
}  // namespace veredan::testing
