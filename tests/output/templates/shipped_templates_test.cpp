/*
 * Opens the templates shipped with the program and holds them against the built-in document
 * definition and against sizes and texts fixed here. Marks, paper, spelling, headings and tables
 * are read straight from the package XML, while the drawing frames go through the frame measurer.
 * The tests share no state: they open their own packages, and two helpers read names and paper for
 * them. Within a test body a failed open or read stops the test, since the checks after it would
 * judge an empty document. The last test seeds a temporary home from the same folder and runs the
 * scale calculation on that copy.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "common/mixed_scripts.h"

#include "document/document_definition.h"
#include "output/templates/drawing_scale.h"
#include "output/templates/office_fixtures.h"
#include "output/printing/section_workbook_filler.h"
#include "output/templates/print_templates.h"
#include "output/templates/template_frame_match.h"
#include "output/templates/template_frames.h"
#include "platform/office/office_package.h"
#include "platform/program_folder.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

// The base path is a macro set by the build, so the tests look at the folder that gets shipped and
// need no installed program.
QString shippedTemplates() { return QStringLiteral(VEREDAN_SHIPPED_DIR) + "/" + templatesFolderName(); }

// The XPath has to select attributes, as in //definedName/@name; for an element the attribute of
// the result is empty and an empty name would be collected. The result is a set, so the order in
// the file does not matter and a name that stands twice counts once.
std::set<QString> namesAt(const OfficePackage& package, const QString& part, const char* xpath) {
    XmlDocument document;
    QString error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one. After a failed read the caller goes on and compares what was
    // collected.
    EXPECT_TRUE(package.readXml(part, document, &error)) << error.toStdString();
    std::set<QString> names;
    for (const pugi::xpath_node& node : document.documentNode().raw().select_nodes(xpath)) {
        names.insert(QString::fromUtf8(node.attribute().value()));
    }
    return names;
}

// For each kind of section the expected marks are worked out from the definition's fields and
// compared as whole sets with the bookmarks in both text templates. A field added to the
// definition without a mark fails here, and so does a mark whose field is gone.
TEST(ShippedTemplates, EveryPrintedKindHasItsWordAndWriterTemplateWithAllMarks) {
    const DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    int kinds = 0;
    for (int kind = 0; kind < definition.sectionKindCount(); ++kind) {
        const QString key = definition.sSectionKindKeys[kind];
        // The settings section has no templates of its own, so it is left out before the files are
        // opened.
        if (key == QStringLiteral("Настройки")) continue;
        ++kinds;
        std::set<QString> expected;
        // A kind's fields run from its own first index up to the first index of the next kind,
        // exclusive. For the last kind this reads one entry past the number of kinds, so the array
        // must hold that closing entry.
        for (int f = definition.lSectionKindFirstFields[kind]; f < definition.lSectionKindFirstFields[kind + 1]; ++f) {
            if (isPrintedValueField(definition, f) || isPrintedTableField(definition, f)) {
                expected.insert(definition.sFieldKeys[f]);
            }
        }
        // Without this a kind with no printed fields would match templates with no marks, and the
        // comparisons below would prove nothing.
        ASSERT_FALSE(expected.empty()) << key.toStdString();

        OfficePackage word, writer;
        QString error;
        ASSERT_TRUE(word.openFile(shippedTemplates() + "/" + key + ".dot", &error)) << error.toStdString();
        ASSERT_TRUE(writer.openFile(shippedTemplates() + "/" + key + ".ott", &error)) << error.toStdString();
        EXPECT_EQ(word.format(), OfficeFormat::Ooxml);
        EXPECT_EQ(writer.format(), OfficeFormat::Odf);
        EXPECT_EQ(namesAt(word, "word/document.xml", "//w:bookmarkStart/@w:name"), expected) << key.toStdString();
        EXPECT_EQ(namesAt(writer, "content.xml", "//text:bookmark/@text:name"), expected) << key.toStdString();
        // A table's mark stands in its first data row, after the header row.
        for (const QString& table : expected) {
            // Plain values are passed over here: their bookmark may stand anywhere in the text.
            // For a table the place matters, not just the name.
            if (definition.НомерНачальныйТаблицы(table)) {
                // XPath counts from 1, so tr[2] is the row below the header and tc[1] its first
                // cell. The key is put between single quotes and therefore must not contain one.
                const QString xpath = "//w:tbl/w:tr[2]/w:tc[1]//w:bookmarkStart[@w:name='" + table + "']";
                XmlDocument document;
                ASSERT_TRUE(word.readXml("word/document.xml", document, &error));
                EXPECT_FALSE(document.documentNode().raw().select_nodes(xpath.toUtf8().constData()).empty())
                    << table.toStdString();
            }
        }
    }
    // Shows that the loop really ran over the kinds: five kinds with two files each make ten text
    // templates, and the two Excel files bring the folder to the twelve listed in the paper test.
    EXPECT_EQ(kinds, 5);

    // The Excel drawing templates name their value cells and tables by key.
    const int drawing = definition.НомерРаздела(QStringLiteral("Чертеж"));
    // The same choice of fields as in the loop above, for the drawing section alone. Both Excel
    // files are held against this one set.
    std::set<QString> drawingKeys;
    for (int f = definition.lSectionKindFirstFields[drawing]; f < definition.lSectionKindFirstFields[drawing + 1]; ++f) {
        if (isPrintedValueField(definition, f) || isPrintedTableField(definition, f)) drawingKeys.insert(definition.sFieldKeys[f]);
    }
    for (const QString& file : {QStringLiteral("ЧертежА1.xlt"), QStringLiteral("ЧертежА2.xlt")}) {
        OfficePackage excel;
        QString error;
        ASSERT_TRUE(excel.openFile(shippedTemplates() + "/" + file, &error)) << error.toStdString();
        std::set<QString> marks = namesAt(excel, "xl/workbook.xml", "//definedName/@name");
        // This name is the built-in one for the repeated title rows and no field key, so it is
        // taken out before the sets are compared. Its content is checked in the test of the
        // tables.
        marks.erase(QStringLiteral("_xlnm.Print_Titles"));
        EXPECT_EQ(marks, drawingKeys) << file.toStdString();
    }
}

// The paper a template's page has, in whole millimetres, width first.
struct PaperSize {
    int width = 0;
    int height = 0;
    // EXPECT_EQ compares two sizes with this.
    bool operator==(const PaperSize&) const = default;
};

// GoogleTest finds this operator through the type's namespace, so a failed comparison shows "210 x
// 297 mm" and not raw bytes.
std::ostream& operator<<(std::ostream& out, const PaperSize& size) {
    return out << size.width << " x " << size.height << " mm";
}

// Takes one of three routes, by the package's format and then by its parts, and brings the page
// size to whole millimetres. OpenDocument lengths go through EMU, Word sizes are in twips, and
// Excel gives a paper code, explicit lengths or both, with the orientation apart.
PaperSize paperOf(const OfficePackage& package) {
    XmlDocument document;
    QString error;
    // Rounding is needed because the stored units do not divide evenly into millimetres: a width
    // of 11906 twips is 210.009 mm and has to equal 210.
    const auto mm = [](double value) { return int(std::lround(value)); };
    if (package.format() == OfficeFormat::Odf) {
        EXPECT_TRUE(package.readXml("styles.xml", document, &error)) << error.toStdString();
        const pugi::xml_node root = document.documentNode().raw();
        // The page size is two steps away: the master page names a page layout, and the layout's
        // properties hold the lengths. The first master page in document order stands for the
        // whole template.
        const char* layout = root.select_node("//style:master-page").node().attribute("style:page-layout-name").value();
        const pugi::xml_node properties =
            root.select_node(("//style:page-layout[@style:name='" + std::string(layout) + "']/style:page-layout-properties")
                                 .c_str())
                .node();
        // One millimetre is 36000 EMU, so "21cm" becomes 7560000 EMU and then 210.
        const auto length = [&](const char* name) { return mm(odfLengthToEmu(properties.attribute(name).value()) / 36000); };
        return {length("fo:page-width"), length("fo:page-height")};
    }
    // Word and Excel files share the Ooxml format value, so the main document part tells them
    // apart. What has no such part is read as a workbook below.
    if (package.hasPart("word/document.xml")) {
        EXPECT_TRUE(package.readXml("word/document.xml", document, &error)) << error.toStdString();
        const pugi::xml_node size = document.documentNode().raw().select_node("//w:sectPr/w:pgSz").node();
        // A twip is 1/1440 inch and an inch is 25.4 mm, which gives about 56.69 twips to the
        // millimetre.
        const double twipsPerMm = 1440 / 25.4;
        return {mm(size.attribute("w:w").as_double() / twipsPerMm), mm(size.attribute("w:h").as_double() / twipsPerMm)};
    }
    const ExcelSheetParts parts = findActiveExcelSheet(package);
    EXPECT_TRUE(package.readXml(parts.sheet, document, &error)) << error.toStdString();
    // local-name() finds the element whether or not the sheet writes its elements with a namespace
    // prefix.
    const pugi::xml_node setup = document.documentNode().raw().select_node("//*[local-name()='pageSetup']").node();
    // The sizes by code are upright ones, width before height; turning the sheet is left to the
    // last step.
    PaperSize size;
    // A missing paperSize is read as 1 and ends in the default branch, as does a code that is not
    // listed.
    switch (setup.attribute("paperSize").as_int(1)) {
        case 9: size = {210, 297}; break;   // A4
        case 8: size = {297, 420}; break;   // A3
        case 66: size = {420, 594}; break;  // A2
        default: size = {216, 279}; break;  // Letter, what a sheet without paper gets
    }
    // Explicit lengths win over the code. The A1 sheet depends on them: no code above gives 841 x
    // 594, whichever way the sheet is turned.
    if (setup.attribute("paperWidth")) {
        size = {mm(odfLengthToEmu(setup.attribute("paperWidth").value()) / 36000),
                mm(odfLengthToEmu(setup.attribute("paperHeight").value()) / 36000)};
    }
    // The swap must come after both sources of the size, since it applies to either. Code 66 gives
    // 420 x 594, and landscape makes it the 594 x 420 expected of the A2 template.
    if (QString(setup.attribute("orientation").value()) == "landscape") std::swap(size.width, size.height);
    return size;
}

// The map is also the list of the files that must be there. Equal counts, together with every file
// being found in the map, mean that none is missing and none is extra.
TEST(ShippedTemplates, EveryTemplateHasItsPaper) {
    const std::map<QString, PaperSize> papers = {
        {"Титульный.dot", {210, 297}}, {"Титульный.ott", {210, 297}},  {"Чертеж.dot", {210, 297}},
        {"Чертеж.ott", {210, 297}},    {"Участок.dot", {210, 297}},    {"Участок.ott", {210, 297}},
        {"ОКС.dot", {210, 297}},       {"ОКС.ott", {210, 297}},        {"Разделение.dot", {210, 297}},
        {"Разделение.ott", {210, 297}}, {"ЧертежА2.xlt", {594, 420}}, {"ЧертежА1.xlt", {841, 594}},
    };
    const QStringList shipped = QDir(shippedTemplates()).entryList(QDir::Files);
    EXPECT_EQ(shipped.size(), qsizetype(papers.size())) << shipped.join(", ").toStdString();
    for (const QString& file : shipped) {
        SCOPED_TRACE(file.toStdString());
        OfficePackage package;
        QString error;
        ASSERT_TRUE(package.openFile(shippedTemplates() + "/" + file, &error)) << error.toStdString();
        const auto expected = papers.find(file);
        // Must stop the test: the next line dereferences the iterator.
        ASSERT_NE(expected, papers.end());
        EXPECT_EQ(paperOf(package), expected->second);
    }
}

// Goes through each XML part of each template, so headers, styles and sheet texts are covered as
// well as the main text.
TEST(ShippedTemplates, TextsAreSpeltInOneScriptAndCarryNoScreenOnlyFields) {
    const QStringList screenOnly = {"КРЧертежЧертеж", "ПККЧертеж", "ПКСЧертеж", "ШБЧертеж"};
    for (const QString& file : QDir(shippedTemplates()).entryList(QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        OfficePackage package;
        QString error;
        ASSERT_TRUE(package.openFile(shippedTemplates() + "/" + file, &error)) << error.toStdString();
        for (const QString& part : package.partNames()) {
            // Parts with other endings, such as pictures and .rels files, are not looked at.
            if (!part.endsWith(".xml")) continue;
            XmlDocument document;
            ASSERT_TRUE(package.readXml(part, document, &error)) << part.toStdString();
            // The words are collected rather than counted, so that a failure prints the ones to
            // correct.
            QStringList mixed;
            const pugi::xml_node root = document.rootElement().raw();
            // Goes on in document order until the subtree of the root is used up and the node
            // comes back null.
            for (pugi::xml_node node = root; node; node = nextXmlNodeInSubtree(node, root)) {
                // Each text node is judged by itself, so a word split over two runs is seen as two
                // pieces.
                if (node.type() == pugi::node_pcdata) mixed << mixedScriptWords(QString::fromUtf8(node.value()));
            }
            EXPECT_EQ(mixed, QStringList{}) << part.toStdString();
            // The part is written out as one string so that the keys are also found in attributes,
            // such as bookmark names, which the walk over text nodes does not visit.
            const QString xml = QString::fromUtf8(printedXmlBytes(document.documentNode(), pugi::format_raw));
            for (const QString& key : screenOnly) EXPECT_FALSE(xml.contains(key)) << part.toStdString() << " " << key.toStdString();
        }
    }
}

// A heading is printed once: a table whose caption is the heading just above
// it carries no second copy of it.
TEST(ShippedTemplates, NoParagraphRepeatsTheOneBeforeIt) {
    for (const QString& file : QDir(shippedTemplates()).entryList(QDir::Files)) {
        // The drawing workbooks have cells and no paragraphs of text to compare.
        if (!file.endsWith(".dot") && !file.endsWith(".ott")) continue;
        SCOPED_TRACE(file.toStdString());
        OfficePackage package;
        QString error;
        ASSERT_TRUE(package.openFile(shippedTemplates() + "/" + file, &error)) << error.toStdString();
        const QString part = file.endsWith(".ott") ? "content.xml" : "word/document.xml";
        XmlDocument document;
        ASSERT_TRUE(package.readXml(part, document, &error)) << error.toStdString();
        const char* paragraph = file.endsWith(".ott") ? "text:p" : "w:p";
        // Starts empty and is compared with non-blank texts alone, so the first paragraph cannot
        // fail.
        QString previous;
        const pugi::xml_node root = document.rootElement().raw();
        for (pugi::xml_node node = root; node; node = nextXmlNodeInSubtree(node, root)) {
            if (node.type() != pugi::node_element || std::strcmp(node.name(), paragraph) != 0) continue;
            // A paragraph holding a frame is judged by the frame's own paragraphs.
            QString whole;
            bool holdsParagraphs = false;
            // Joins all text below the paragraph, because one sentence may be cut into several
            // runs or spans. The walk is bounded by the paragraph itself and is skipped when it
            // has no children.
            for (pugi::xml_node piece = node.first_child(); piece; piece = nextXmlNodeInSubtree(piece, node)) {
                if (piece.type() == pugi::node_pcdata) whole += QString::fromUtf8(piece.value());
                if (piece.type() == pugi::node_element && std::strcmp(piece.name(), paragraph) == 0) holdsParagraphs = true;
            }
            // Word's text box is written twice: for current readers and as the older fallback.
            bool inFallback = false;
            // Looks through all ancestors, since the paragraph may lie several levels below the
            // fallback. If the second copy were counted, a text box with a single paragraph would
            // seem to repeat itself.
            for (pugi::xml_node up = node.parent(); up; up = up.parent()) inFallback |= std::strcmp(up.name(), "mc:Fallback") == 0;
            if (holdsParagraphs || inFallback) continue;
            // A blank paragraph is not compared and does not replace the remembered text, so a
            // heading, an empty line and the same heading again still fail.
            if (!whole.trimmed().isEmpty()) {
                EXPECT_NE(whole, previous) << whole.toStdString();
                previous = whole;
            }
        }
    }
}

// The tables of every template carry over pages: the header row repeats on
// every page and no row is split. The catalogue of coordinates has the
// columns of the official form alone.
TEST(ShippedTemplates, TablesRepeatTheirHeaderAndKeepTheirRowsWhole) {
    // The header cells in reading order. They are compared as a list, so an added, missing or
    // moved column fails.
    const QStringList catalogue = {"Обозначение земельного участка", "Обозначение характерных точек границы", "X, м",
                                   "Y, м"};
    // Each text node becomes its own entry, so the comparison with the catalogue also requires a
    // heading to stand in one unbroken run.
    const auto texts = [](pugi::xml_node top) {
        QStringList found;
        for (pugi::xml_node node = top; node; node = nextXmlNodeInSubtree(node, top)) {
            if (node.type() == pugi::node_pcdata) found << QString::fromUtf8(node.value());
        }
        return found;
    };
    // Counts the tables of both formats, because the loops below would pass without a check if no
    // table were found.
    int tables = 0;
    for (const QString kind : {"Чертеж", "Участок", "ОКС", "Титульный", "Разделение"}) {
        SCOPED_TRACE(kind.toStdString());
        OfficePackage word, writer;
        QString error;
        ASSERT_TRUE(word.openFile(shippedTemplates() + "/" + kind + ".dot", &error));
        ASSERT_TRUE(writer.openFile(shippedTemplates() + "/" + kind + ".ott", &error));
        XmlDocument wordXml, writerXml;
        ASSERT_TRUE(word.readXml("word/document.xml", wordXml, &error));
        ASSERT_TRUE(writer.readXml("content.xml", writerXml, &error));
        for (const pugi::xpath_node& table : wordXml.documentNode().raw().select_nodes("//w:tbl")) {
            ++tables;
            const pugi::xpath_node_set rows = table.node().select_nodes("w:tr");
            // A template table is the header and one row to be filled. The test stops on another
            // count because the rows are indexed next.
            ASSERT_EQ(rows.size(), 2u);
            // Looking for a child of a missing node gives an empty node again, so a row without
            // properties fails the check and does not crash.
            EXPECT_TRUE(rows[0].node().child("w:trPr").child("w:tblHeader"));
            for (const pugi::xpath_node& row : rows) EXPECT_TRUE(row.node().child("w:trPr").child("w:cantSplit"));
            // With a fixed layout the columns keep the widths of the template, whatever length of
            // text is filled in.
            EXPECT_STREQ(table.node().child("w:tblPr").child("w:tblLayout").attribute("w:type").value(), "fixed");
            if (kind == "Чертеж") {
                EXPECT_EQ(texts(rows[0].node()), catalogue);
            }
        }
        const pugi::xml_node content = writerXml.documentNode().raw();
        for (const pugi::xpath_node& table : content.select_nodes("//table:table")) {
            ++tables;
            // Writer marks a repeated header by wrapping the row in its own element, where Word
            // sets a property on the row.
            const pugi::xml_node header = table.node().child("table:table-header-rows").child("table:table-row");
            ASSERT_TRUE(header);
            if (kind == "Чертеж") {
                EXPECT_EQ(texts(header), catalogue);
            }
            // child() looks at direct children alone, so the second entry is the first data row
            // and not the header row, which lies one level deeper.
            for (const pugi::xml_node row : {header, table.node().child("table:table-row")}) {
                const std::string style = row.attribute("table:style-name").value();
                // A Writer row names a style, and the rule against splitting stands in that style,
                // so it is looked up in the same content part.
                EXPECT_TRUE(content.select_node(("//style:style[@style:name='" + style +
                                                 "']/style:table-row-properties[@fo:keep-together='always']")
                                                    .c_str()))
                    << style;
            }
        }
    }
    EXPECT_EQ(tables, 2 * 3);  // the catalogue and the two size tables, in Word and in Writer

    for (const QString& file : {QStringLiteral("ЧертежА1.xlt"), QStringLiteral("ЧертежА2.xlt")}) {
        SCOPED_TRACE(file.toStdString());
        OfficePackage excel;
        QString error;
        ASSERT_TRUE(excel.openFile(shippedTemplates() + "/" + file, &error));
        XmlDocument workbook, sheet, styles;
        ASSERT_TRUE(excel.readXml("xl/workbook.xml", workbook, &error));
        ASSERT_TRUE(excel.readXml("xl/worksheets/sheet1.xml", sheet, &error));
        ASSERT_TRUE(excel.readXml("xl/styles.xml", styles, &error)) << error.toStdString();
        // These names carry no prefix, and pugixml compares names as written.
        const pugi::xml_node names = workbook.documentNode().raw().child("workbook").child("definedNames");
        QString titles, points;
        for (const pugi::xml_node name : names.children("definedName")) {
            if (QString(name.attribute("name").value()) == "_xlnm.Print_Titles") titles = name.text().get();
            if (QString(name.attribute("name").value()) == "ЧТочки") points = QString::fromUtf8(name.text().get());
        }
        // The print titles are the row above the catalogue's mark row.
        const auto markRow = parseCellReference(points.section('!', 1));
        ASSERT_TRUE(markRow);
        // The part after the exclamation mark of the name's reference gives the mark's cell. A
        // mark in row 5 would require the titles '...'!$4:$4; arg puts the same number in both
        // places.
        EXPECT_EQ(titles, QStringLiteral("'Чертеж'!$%1:$%1").arg(markRow->row - 1));
        // Every cell of the header and of the mark's row is framed.
        const pugi::xml_node sheetRoot = sheet.documentNode().raw().child("worksheet");
        const pugi::xml_node xfs = styles.documentNode().raw().child("styleSheet").child("cellXfs");
        const pugi::xml_node borders = styles.documentNode().raw().child("styleSheet").child("borders");
        for (const int row : {markRow->row - 1, markRow->row}) {
            int cells = 0;
            // The row is found by its number and not by its position, since a sheet may leave out
            // empty rows. A missing row gives no cells and fails at the count below.
            for (const pugi::xml_node cell : sheetRoot.child("sheetData").find_child_by_attribute("row", "r", QByteArray::number(row).constData()).children("c")) {
                ++cells;
                // A cell's style is a position, counted from 0, in the list of formats. The
                // predicate is called for the formats in order, so its own counter finds the right
                // one.
                const pugi::xml_node xf = xfs.find_child([&, i = 0](pugi::xml_node) mutable {
                    return i++ == cell.attribute("s").as_int();
                });
                // The second step of the same kind: the format in turn gives the position of its
                // border.
                const pugi::xml_node border = borders.find_child([&, i = 0](pugi::xml_node) mutable {
                    return i++ == xf.attribute("borderId").as_int();
                });
                for (const char* side : {"left", "right", "top", "bottom"}) {
                    EXPECT_STREQ(border.child(side).attribute("style").value(), "thin") << row << " " << side;
                }
            }
            // One cell for each of the four catalogue columns; it also catches a row whose cells
            // were not stored and so were not checked for borders.
            EXPECT_EQ(cells, 4) << row;
        }
        // The drawing has its page: the catalogue starts on the next one.
        const pugi::xml_node brk = sheetRoot.child("rowBreaks").child("brk");
        ASSERT_TRUE(brk);
        // The break comes after the row it names. With the mark in row 5 and the header in row 4,
        // the break may stand after row 3 at the latest, so the header is not cut off from its
        // table.
        EXPECT_LT(brk.attribute("id").as_int(), markRow->row - 1);
    }
}

// Each expected size is in the units of its route: points for Word and Excel, hundredths of a
// millimetre for Writer. The frame of 180 x 200 mm is thus about 510.24 x 566.93 in Word and 18000
// x 20000 in Writer.
TEST(ShippedTemplates, DrawingTemplatesHaveTheirFrameAndNeedNoConverter) {
    testing::FakeConverter converter;
    OfficeTemplateFrameMeasurer measurer(converter);
    const std::vector<FrameMatchEntry> table = {{QStringLiteral("Чертеж"), QStringLiteral("Чертеж")}};
    struct Case {
        QString file;
        TemplateKind kind;
        double width;
        double height;
    };
    const double pointsPerMm = 72 / 25.4;
    for (const Case& c : std::vector<Case>{
             {QStringLiteral("Чертеж.dot"), TemplateKind::Word, 180 * pointsPerMm, 200 * pointsPerMm},
             {QStringLiteral("Чертеж.ott"), TemplateKind::Writer, 18000, 20000},
             {QStringLiteral("ЧертежА1.xlt"), TemplateKind::Excel, 760 * pointsPerMm, 540 * pointsPerMm},
             {QStringLiteral("ЧертежА2.xlt"), TemplateKind::Excel, 520 * pointsPerMm, 380 * pointsPerMm}}) {
        const FrameMeasurement m = measurer.measure(shippedTemplates() + "/" + c.file, c.kind, "Чертеж", table);
        EXPECT_TRUE(m.error.isEmpty()) << c.file.toStdString() << ": " << m.error.toStdString();
        // The tolerance takes up the rounding of the stored lengths and of the conversion to
        // points.
        EXPECT_NEAR(m.size.width, c.width, 0.01) << c.file.toStdString();
        EXPECT_NEAR(m.size.height, c.height, 0.01) << c.file.toStdString();
    }
    // The same section key is asked for, but these templates hold no frame with that text, so
    // nothing may be found.
    for (const QString& kind : {QStringLiteral("Титульный"), QStringLiteral("Участок")}) {
        const FrameMeasurement m = measurer.measure(shippedTemplates() + "/" + kind + ".dot", TemplateKind::Word,
                                                    QStringLiteral("Чертеж"), table);
        EXPECT_FALSE(m.size.found()) << kind.toStdString();
    }
    // All the files were read directly. A call here would mean that a template is stored in an old
    // binary format and needs an installed office program.
    EXPECT_TRUE(converter.calls.empty());
}

TEST(ShippedTemplates, SeededProgramFolderServesTheDefaultExcelTemplate) {
    testing::TempHome home;
    // At least twelve, one for each shipped template; other files of the folder may be copied too.
    EXPECT_GE(seedProgramFolder(home.path(), QStringLiteral(VEREDAN_SHIPPED_DIR)), 12);
    testing::ScriptedPrompts prompts;
    // One answer is laid ready before the calculation starts, because it runs straight through and
    // cannot wait for the test.
    prompts.then(Answer::Cancel);
    RecordingStatusSink status;
    testing::FakeConverter converter;
    OfficeTemplateFrameMeasurer measurer(converter);
    // 400 m east-west across a 520 mm wide frame: 1:769.2, written 770.
    DrawingScaleInput input{QString(), QStringLiteral("Чертеж"), programFolder(),
                            {testing::pointAt(0, 0), testing::pointAt(100, 400)}, nullptr};
    // The result also shows which template was chosen. North to south, 100 m over 380 mm would
    // need just 1:263, so the width decides, and the 760 mm frame of the A1 sheet would have given
    // about 1:526.
    EXPECT_EQ(calculateDrawingScale(input, prompts, status, measurer), "770");
    EXPECT_TRUE(converter.calls.empty());
}

}  // namespace
}  // namespace veredan
