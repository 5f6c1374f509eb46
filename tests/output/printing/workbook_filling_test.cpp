/*
 * Checks how a workbook template is filled: marks are defined names that point at cells, and
 * content is matched to them by name. The main test builds a package in memory, fills it with
 * table rows, values and a picture, and compares fragments of the resulting parts. Those
 * comparisons are on exact text, so a change in attribute order or spacing fails them as surely as
 * a wrong value. Smaller tests cover cell references, the choice between number and text, and
 * refusals.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QBuffer>

#include "output/printing/print_fixture.h"
#include "output/printing/section_workbook_filler.h"
#include "output/printing/workbook_number_cells.h"
#include "output/templates/office_fixtures.h"
#include "platform/office/office_package.h"

namespace veredan {
namespace {

TEST(CellReferences, ReadAndWrittenBackLikeTheSheetsWriteThem) {
    struct Case {
        const char* text;
        std::optional<CellPosition> expected;
    };
    // Columns and rows count from 1, and letters are digits in base 26: AA is 26 + 1 = 27, XFD is
    // 24*676 + 6*26 + 4 = 16384, the last column. A range gives its first cell. The longest row
    // number must be refused, not wrap round into a valid row.
    const Case cases[] = {
        {"A1", CellPosition{1, 1}},
        {"$B$11", CellPosition{2, 11}},
        {"AA7", CellPosition{27, 7}},
        {"$A$5:$K$5", CellPosition{1, 5}},
        {"XFD1048576", CellPosition{16384, 1048576}},
        {"", std::nullopt},
        {"A", std::nullopt},
        {"5", std::nullopt},
        {"A0", std::nullopt},
        {"a1", std::nullopt},
        {"A1x", std::nullopt},
        {"XFE1", std::nullopt},        // past the last column
        {"A1048577", std::nullopt},    // past the last row
        {"A99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCellReference(QString::fromUtf8(c.text)), c.expected) << c.text;
        // The written form has neither dollar signs nor a range, so only references without them
        // can come back as they were.
        if (c.expected && !QString::fromUtf8(c.text).contains(':') && !QString::fromUtf8(c.text).contains('$')) {
            EXPECT_EQ(cellReference(*c.expected), QString::fromUtf8(c.text));
        }
    }
}

// A sheet "Лист 1" with a table mark at A3, a value mark below it at B6, a
// merged range and a cell-anchored shape below the table, and a "Чертеж" box.
QByteArray markedWorkbook() {
    const QString main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QString rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Several gaps here are on purpose for the filling test: there is no styles part, cells B3 and
    // B6 do not exist although values go there, the main part has the template content type, and
    // one defined name points to a sheet the workbook lacks.
    return testing::zipParts({
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
         "Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"Лист 1\" sheetId=\"1\" r:id=\"s1\"/>"
         "</sheets><definedNames>"
         "<definedName name=\"Точки\">'Лист 1'!$A$3</definedName>"
         "<definedName name=\"Масштаб\">'Лист 1'!$B$6</definedName>"
         "<definedName name=\"Подвал\">'Лист 1'!$A$8:$C$9</definedName>"
         "<definedName name=\"Чужое\">'Другой'!$A$4</definedName>"
         "</definedNames></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"s1\" "
         "Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><dimension ref=\"A1:C6\"/><sheetData>"
         "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Точка</t></is></c></row>"
         "<row r=\"3\"><c r=\"A3\" s=\"4\"/><c r=\"C3\" s=\"5\"/></row>"
         "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>Масштаб 1:</t></is></c></row>"
         "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A8:C9\"/></mergeCells><drawing r:id=\"d1\"/></worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"d1\" "
         "Type=\"" + rel + "/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>"},
        {"xl/drawings/drawing1.xml",
         "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
         "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:row>9</xdr:row></xdr:from>"
         "<xdr:to><xdr:col>2</xdr:col><xdr:row>1</xdr:row></xdr:to><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"Подпись\"/>"
         "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:txBody><a:p><a:r><a:t>Подпись</a:t></a:r></a:p></xdr:txBody></xdr:sp>"
         "<xdr:clientData/></xdr:twoCellAnchor>"
         "<xdr:absoluteAnchor><xdr:pos x=\"127000\" y=\"254000\"/><xdr:ext cx=\"1270000\" cy=\"1270000\"/>"
         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Рамка\" descr=\"Чертеж\"/><xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr>"
         "<xdr:spPr/><xdr:txBody><a:p/></xdr:txBody></xdr:sp><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>"},
    });
}

// The pixels are left unset, so tests may rely on the size of the picture but not on its bytes.
QByteArray pngBytes(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(width, height, QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes;
}

TEST(WorkbookFilling, TableRowsPushTheSheetBelowDownAndValuesFillTheirCells) {
    OfficePackage package;
    QString error;
    ASSERT_TRUE(package.openBytes(markedWorkbook(), &error)) << error.toStdString();
    SectionContent content;
    // The first value of each row is the row number, which is dropped, so the second lands in
    // column A and the fourth in C. The first row takes the mark's own row 3 and the other two are
    // inserted, which moves everything below by 2.
    content.tables["Точки"] = {{"1", "н1", "", "100.00"}, {"2", "н2", "-", "101.00"}, {"3", "н3", "-", "102.00"}};
    content.values["Масштаб"] = "500";
    // This name's cell is on another sheet, so the value must not turn up on this one.
    content.values["Чужое"] = "не на этом листе";

    const FilledDocument filled = fillSectionWorkbook(package, content, FramePicture{pngBytes(20, 10), "png", 20, 10});
    ASSERT_TRUE(filled.error.isEmpty()) << filled.error.toStdString();
    EXPECT_TRUE(filled.pictureProblem.isEmpty()) << filled.pictureProblem.toStdString();
    const QString sheet = testing::partText(filled.bytes, "xl/worksheets/sheet1.xml");
    // Builds the expected XML of a text cell. An empty text is written as a self-closed element,
    // hence the second pattern; without a style the attribute is left out altogether.
    const auto cell = [](const char* reference, const char* text, const char* style = "") {
        return QString(*text ? "<c r=\"%1\"%3 t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>" : "<c r=\"%1\"%3 t=\"inlineStr\"><is><t xml:space=\"preserve\"/></is></c>")
            .arg(reference, text, *style ? QString(" s=\"%1\"").arg(style) : QString());
    };
    // Row 3 and two new rows; the row number is not printed; styles of the mark's row repeat.
    // Coordinates are numbers showing their two decimals (a format made
    // from the cell's own, in a styles part the template lacked).
    EXPECT_TRUE(sheet.contains("<row r=\"3\">" + cell("A3", "н1", "4") + cell("B3", "") +
                               "<c r=\"C3\" s=\"1\"><v>100.00</v></c></row>"))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<row r=\"5\">" + cell("A5", "н3", "4") + cell("B5", "-") +
                               "<c r=\"C5\" s=\"1\"><v>102.00</v></c></row>"));
    // What stood below the table moved down two rows, the value went with its mark.
    EXPECT_TRUE(sheet.contains("<row r=\"8\"><c r=\"A8\" t=\"inlineStr\"><is><t>Масштаб 1:</t></is></c>"
                               "<c r=\"B8\"><v>500</v></c></row>"));
    // Number format ids below 164 are reserved for built-in formats, so the first one added gets
    // 164. Style indexes count from 0, so s="1" in the cells above is the second of the two cell
    // formats.
    const QString styles = testing::partText(filled.bytes, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<numFmt numFmtId=\"164\" formatCode=\"0.00\"/>")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("<cellXfs count=\"2\">"));
    // A new part has to be both related from the workbook and listed in the content types, or
    // spreadsheet programs will not pick it up.
    EXPECT_TRUE(testing::partText(filled.bytes, "xl/_rels/workbook.xml.rels").contains("Target=\"styles.xml\""));
    EXPECT_TRUE(testing::partText(filled.bytes, "[Content_Types].xml").contains("PartName=\"/xl/styles.xml\""));
    // The merged range A8:C9 moves by the two inserted rows.
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A10:C11\"/>"));
    // The template's A1:C6 no longer fits the longer sheet; the element is optional, so it is
    // dropped.
    EXPECT_FALSE(sheet.contains("<dimension"));
    const QString workbook = testing::partText(filled.bytes, "xl/workbook.xml");
    // The "<" ties the match to the end of the reference, so $B$80 would not pass for $B$8.
    EXPECT_TRUE(workbook.contains("'Лист 1'!$B$8<")) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains("'Лист 1'!$A$10:$C$11<"));
    // Row 4 is below the mark's row 3, but on another sheet, so it stays.
    EXPECT_TRUE(workbook.contains("'Другой'!$A$4<"));
    EXPECT_FALSE(sheet.contains("не на этом листе"));
    // The template content type has become that of an ordinary workbook.
    EXPECT_TRUE(testing::partText(filled.bytes, "[Content_Types].xml").contains("spreadsheetml.sheet.main+xml"));

    // The cell-anchored shape moved with its rows (drawing rows count from 0);
    // the square frame took a picture twice as wide as high, centred.
    const QString drawing = testing::partText(filled.bytes, "xl/drawings/drawing1.xml");
    EXPECT_TRUE(drawing.contains("<xdr:row>11</xdr:row>")) << drawing.toStdString();
    // The shape's lower anchor is at row 1, above the table, and must not move with the upper one.
    EXPECT_TRUE(drawing.contains("<xdr:row>1</xdr:row>"));
    // The 20 by 10 picture keeps its shape at full width: the height is 1270000 / 2 = 635000. The
    // spare 635000 is split in two, so y becomes 254000 + 317500 = 571500.
    EXPECT_TRUE(drawing.contains("<xdr:pos x=\"127000\" y=\"571500\"/><xdr:ext cx=\"1270000\" cy=\"635000\"/>"));
    EXPECT_TRUE(drawing.contains("r:embed=\"rIdVeredanDrawing\""));
    EXPECT_FALSE(drawing.contains("descr=\"Чертеж\""));
    // The target is relative to xl/drawings, so it names the part xl/media/veredan_drawing.png
    // looked for below.
    EXPECT_TRUE(testing::partText(filled.bytes, "xl/drawings/_rels/drawing1.xml.rels")
                    .contains("Target=\"../media/veredan_drawing.png\""));
    EXPECT_TRUE(testing::partText(filled.bytes, "[Content_Types].xml").contains("Extension=\"png\""));
    OfficePackage written;
    ASSERT_TRUE(written.openBytes(filled.bytes, &error));
    EXPECT_TRUE(written.hasPart("xl/media/veredan_drawing.png"));
}

TEST(WorkbookFilling, OnlyPlainNumbersBecomeNumberCells) {
    struct Case {
        const char* text;
        const char* value;  // nullptr: stays text
        // Digits after the separator, zeros included, so that a cell can show as many as the text
        // had.
        int decimals;
    };
    // A number is accepted only if turning it into a cell loses nothing of the text. A decimal
    // comma is accepted but stored as a point, while a leading zero, a signed zero, a group space
    // or an exponent keeps the text as it is.
    const Case cases[] = {
        {"500", "500", 0},
        {"5432101.12", "5432101.12", 2},
        {"-12,5", "-12.5", 1},
        {"0.1234", "0.1234", 4},
        {"0", "0", 0},
        {"01", nullptr, 0},                 // a code with its leading zero
        {"-0.00", nullptr, 0},
        {"12.05.2020", nullptr, 0},        // a date
        {"50:01:0000000:123", nullptr, 0},  // a cadastral number
        {"1 000", nullptr, 0},
        {"1e5", nullptr, 0},
        {"н1", nullptr, 0},
        {"-", nullptr, 0},
        {"", nullptr, 0},
        {"1234567890123456", nullptr, 0},  // more digits than a sheet keeps
    };
    for (const Case& c : cases) {
        const auto number = plainNumber(QString::fromUtf8(c.text));
        // A mismatch ends the test here, so the value below is never read from an empty optional.
        ASSERT_EQ(number.has_value(), c.value != nullptr) << c.text;
        if (!number) continue;
        EXPECT_EQ(number->value, QByteArray(c.value)) << c.text;
        EXPECT_EQ(number->decimals, c.decimals) << c.text;
    }
}

TEST(WorkbookFilling, ImpossibleSheetsAreRefusedWithAReason) {
    QString error;
    // A table that would push the sheet past its last row.
    OfficePackage package;
    ASSERT_TRUE(package.openBytes(markedWorkbook(), &error));
    SectionContent content;
    // Starting at row 3, this many rows would end at 3 + 1048576 - 1 = 1048578, two past the last
    // row a sheet has.
    content.tables["Точки"] = std::vector<QStringList>(1048576, QStringList{"1", "н"});
    FilledDocument filled = fillSectionWorkbook(package, content, std::nullopt);
    // A refusal carries no bytes, so a half-filled workbook cannot be taken for a result.
    EXPECT_TRUE(filled.bytes.isEmpty());
    EXPECT_TRUE(filled.error.contains("не помещаются")) << filled.error.toStdString();

    // A package that is no workbook.
    OfficePackage word;
    // The package itself opens, so the refusal must come from the filler, which finds no workbook
    // in it.
    ASSERT_TRUE(word.openBytes(testing::zipParts({{"word/document.xml", "<w:document xmlns:w=\"w\"/>"}}), &error));
    // There is no content to place, yet the call must still fail and not return the package
    // unchanged.
    filled = fillSectionWorkbook(word, {}, std::nullopt);
    EXPECT_FALSE(filled.error.isEmpty());
    EXPECT_TRUE(filled.bytes.isEmpty());
}

}  // namespace
}  // namespace veredan
