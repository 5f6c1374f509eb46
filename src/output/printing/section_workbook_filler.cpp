/*
 * Fills the active sheet of an Excel template in memory. Defined names pointing into that sheet
 * serve as marks, and they are gathered first, each tied to a table's rows or to a single value.
 * Tables are then written from the bottom of the sheet up, pushing down what stands below them;
 * single values follow, then the picture. Row positions live in the sheet, the list of marks, the
 * defined names and the drawing's anchors, so a shift has to update them together. Number formats
 * are collected in one styles object, whose changed state decides whether the styles part is
 * written anew. At the end edited parts are printed from their trees and the rest are copied.
 */
#include "output/printing/section_workbook_filler.h"

#include "output/printing/office_parts.h"
#include "output/printing/workbook_number_cells.h"
#include "output/templates/template_frames.h"
#include "platform/office/office_package.h"
#include "platform/xml/xml_document.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace veredan {
namespace {

// The largest sheet SpreadsheetML allows.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Links the picture's markup to the entry in the drawing's relationships part; both places must
// use the same id.
const char* const kPictureRelationship = "rIdVeredanDrawing";

QString text(const pugi::xml_attribute& attribute) { return xmlTextFromUtf8(attribute.value()); }

// A defined name's target: the sheet's name and its first cell.
struct NameTarget {
    QString sheet;
    CellPosition cell;
};

// The last "!" divides sheet and cell, since a quoted sheet name may hold one itself.
// 'Plan''s'!$B$4:$D$4 gives the sheet Plan's and the cell B4. A name that stands for a constant or
// some other formula gives nothing.
std::optional<NameTarget> parseNameTarget(const QString& formula) {
    const qsizetype bang = formula.lastIndexOf(QLatin1Char('!'));
    if (bang <= 0) return std::nullopt;
    QString sheet = formula.left(bang);
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\''))) {
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    const auto cell = parseCellReference(QStringView(formula).mid(bang + 1));
    if (!cell) return std::nullopt;
    return NameTarget{sheet, *cell};
}

// ---- Rows and cells of a sheet ----------------------------------------------

int rowNumberOf(pugi::xml_node row) { return row.attribute("r").as_int(0); }

// Rows have to stand in ascending order in the sheet, so a missing one is inserted before the
// first with a higher number, or appended. A row without a number reads as 0 and is passed over.
pugi::xml_node findOrAddRow(pugi::xml_node sheetData, int number) {
    pugi::xml_node before;
    for (pugi::xml_node row = sheetData.child("row"); row; row = row.next_sibling("row")) {
        const int r = rowNumberOf(row);
        if (r == number) return row;
        if (r > number) {
            before = row;
            break;
        }
    }
    pugi::xml_node row = before ? sheetData.insert_child_before("row", before) : sheetData.append_child("row");
    row.append_attribute("r") = number;
    return row;
}

// Does for a row's cells what findOrAddRow() does for rows. Columns are compared as numbers,
// because as text "AA" would sort before "Z". The new cell takes its reference from the row's
// number, so that must be set already.
pugi::xml_node findOrAddCell(pugi::xml_node row, int column) {
    pugi::xml_node before;
    for (pugi::xml_node cell = row.child("c"); cell; cell = cell.next_sibling("c")) {
        const auto position = parseCellReference(text(cell.attribute("r")));
        if (!position) continue;
        if (position->column == column) return cell;
        if (position->column > column) {
            before = cell;
            break;
        }
    }
    pugi::xml_node cell = before ? row.insert_child_before("c", before) : row.append_child("c");
    cell.append_attribute("r") = cellReference({column, rowNumberOf(row)}).toUtf8().constData();
    return cell;
}

// Removes a stored value, formula or inline text together with the type. A type left behind would
// make a number written later be read as something else, for example as an index into the shared
// strings. The reference and the style stay.
void clearCell(pugi::xml_node cell) {
    for (pugi::xml_node child = cell.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        cell.remove_child(child);
        child = next;
    }
    cell.remove_attribute("t");
}

// The cell shows text as it is (no number or formula reading): an inline
// string, line breaks as line feeds. Its style stays.
void setCellText(pugi::xml_node cell, const QString& value) {
    clearCell(cell);
    cell.append_attribute("t") = "inlineStr";
    pugi::xml_node piece = cell.append_child("is").append_child("t");
    // Keeps spaces at the ends of the text, which a reader may otherwise drop.
    piece.append_attribute("xml:space") = "preserve";
    QString lines = value;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!lines.isEmpty()) piece.text().set(lines.toUtf8().constData());
}

// A plain number (a coordinate, an area, a point's number) goes in as a
// number showing the decimals it was written with, so that the sheet can
// count with it; any other text as text.
void setCellValue(pugi::xml_node cell, const QString& value, WorkbookNumberStyles* styles) {
    // Trimming serves only the test for a number: text that is not one is written with its spaces.
    // Without a styles object everything goes in as text.
    const auto number = plainNumber(value.trimmed());
    if (!number || !styles) {
        setCellText(cell, value);
        return;
    }
    clearCell(cell);
    cell.append_child("v").text().set(number->value.constData());
    // A whole number keeps the cell's style as it is. With decimals, the new style is asked for on
    // the basis of the cell's present one, 0 when it has none, so the template's style must be on
    // the cell before this runs.
    if (number->decimals > 0) {
        pugi::xml_attribute style = cell.attribute("s");
        if (!style) style = cell.append_attribute("s");
        style.set_value(styles->styleFor(style.as_int(0), number->decimals));
    }
}

// A cell reference ("B7", "$B$7") of a row below `below` moved down by `by`
// rows, its "$" signs kept; any other reference as it is.
QString shiftedReference(const QString& reference, int below, int by) {
    // Only the digits at the end are rewritten. "$B$7" with below = 5 and by = 3 is cut to "$B$"
    // and becomes "$B$10"; with below = 7 it stays, as the row itself does not count as below.
    const auto cell = parseCellReference(reference);
    if (!cell || cell->row <= below) return reference;
    qsizetype digits = reference.size();
    while (digits > 0 && reference[digits - 1].isDigit()) --digits;
    return reference.left(digits) + QString::number(cell->row + by);
}

// Each end moves on its own, so a range that spans the insertion point grows: A5:C9 with below = 5
// and by = 2 becomes A5:C11.
QString shiftedRange(const QString& range, int below, int by) {
    QStringList ends = range.split(QLatin1Char(':'));
    for (QString& end : ends) end = shiftedReference(end, below, by);
    return ends.join(QLatin1Char(':'));
}

// Moves every row below `below` down by `by` rows: the rows and their cells,
// the merged ranges, the defined names on the sheet and the cell anchors of
// the sheet's drawing.
void shiftRows(pugi::xml_node worksheet, pugi::xml_node drawingRoot, pugi::xml_node definedNames,
               const QString& sheetName, int below, int by) {
    // Rows are renumbered in place. Those below move by the same amount, so their order holds, and
    // the gap left in the numbers is filled later by findOrAddRow().
    pugi::xml_node sheetData = worksheet.child("sheetData");
    for (pugi::xml_node row = sheetData.child("row"); row; row = row.next_sibling("row")) {
        const int r = rowNumberOf(row);
        if (r <= below) continue;
        row.attribute("r").set_value(r + by);
        for (pugi::xml_node cell = row.child("c"); cell; cell = cell.next_sibling("c")) {
            cell.attribute("r").set_value(shiftedReference(text(cell.attribute("r")), below, by).toUtf8().constData());
        }
    }
    for (pugi::xml_node merge = worksheet.child("mergeCells").child("mergeCell"); merge;
         merge = merge.next_sibling("mergeCell")) {
        merge.attribute("ref").set_value(shiftedRange(text(merge.attribute("ref")), below, by).toUtf8().constData());
    }
    // The names must follow the cells they point to, or the finished workbook would have them
    // pointing into the inserted rows. Names on other sheets are left alone.
    for (pugi::xml_node name : definedNames.children("definedName")) {
        const QString formula = xmlTextFromUtf8(name.text().get()).trimmed();
        const auto target = parseNameTarget(formula);
        if (!target || target->sheet != sheetName) continue;
        const qsizetype bang = formula.lastIndexOf(QLatin1Char('!'));
        // The sheet part up to the "!" is kept letter for letter, quotes included, and just the
        // cells after it are recalculated.
        name.text().set((formula.left(bang + 1) + shiftedRange(formula.mid(bang + 1), below, by)).toUtf8().constData());
    }
    if (!drawingRoot) return;
    for (pugi::xml_node anchor = drawingRoot.first_child(); anchor; anchor = anchor.next_sibling()) {
        // An anchor tied to one cell has no xdr:to, and an absolute one has neither end. The
        // missing child is a null node and is skipped, so absolute anchors do not move.
        for (const char* end : {"xdr:from", "xdr:to"}) {
            pugi::xml_node row = anchor.child(end).child("xdr:row");
            // Drawing rows count from 0: row index i is sheet row i + 1.
            if (row && row.text().as_int() + 1 > below) row.text().set(row.text().as_int() + by);
        }
    }
}

// ---- A table's column left out ----------------------------------------------

pugi::xml_node cellAt(pugi::xml_node row, int column) {
    // Looks a cell up without adding it, unlike findOrAddCell(), so a gap in the row can be told
    // from an empty cell.
    for (pugi::xml_node cell = row.child("c"); cell; cell = cell.next_sibling("c")) {
        const auto position = parseCellReference(text(cell.attribute("r")));
        if (position && position->column == column) return cell;
    }
    return {};
}

// A merged range whose reference cannot be read counts as touching, which makes the caller leave
// the table as it is.
bool mergesTouchRows(pugi::xml_node worksheet, int first, int last) {
    for (pugi::xml_node merge = worksheet.child("mergeCells").child("mergeCell"); merge;
         merge = merge.next_sibling("mergeCell")) {
        for (const QString& end : text(merge.attribute("ref")).split(QLatin1Char(':'))) {
            const auto cell = parseCellReference(end);
            if (!cell || (cell->row >= first && cell->row <= last)) return true;
        }
    }
    return false;
}

// Takes column `index` (0 the mark's own) out of a table `width` columns
// wide: in its caption row (the row above the mark, a caption over every
// column) and in the mark's row the cells right of it move one to the left
// with their styles, and the last column's cells go. False, with nothing
// changed, for a table without such a caption row or with merged cells there.
bool removeSheetTableColumn(pugi::xml_node worksheet, const CellPosition& mark, int width, int index) {
    // A table of one column cannot lose it, and a mark in row 1 has no row above it for a caption.
    // An empty table arrives with width 0 and is refused here as well.
    if (index < 0 || index >= width || width < 2 || mark.row < 2) return false;
    const pugi::xml_node sheetData = worksheet.child("sheetData");
    pugi::xml_node caption;
    pugi::xml_node markRow;
    // The mark's row may be missing from the sheet, as rows without content need not be stored;
    // the caption row must be there.
    for (pugi::xml_node row = sheetData.child("row"); row; row = row.next_sibling("row")) {
        if (rowNumberOf(row) == mark.row - 1) caption = row;
        if (rowNumberOf(row) == mark.row) markRow = row;
    }
    if (!caption || mergesTouchRows(worksheet, mark.row - 1, mark.row)) return false;
    // A caption cell is required over each column of the table. This is the last check before the
    // first edit, which is what keeps a refusal free of changes.
    for (int column = mark.column; column < mark.column + width; ++column) {
        if (!cellAt(caption, column)) return false;
    }
    // For a mark at B5, width 3 and index 1, both rows have D's cell moved to column C and then
    // the old cell in D removed. Cells to the right of the table keep their place.
    for (pugi::xml_node row : {caption, markRow}) {
        if (!row) continue;
        for (int column = mark.column + index; column < mark.column + width; ++column) {
            pugi::xml_node target = cellAt(row, column);
            const pugi::xml_node source = cellAt(row, column + 1);
            const bool last = column == mark.column + width - 1;
            // In the last column, or where the right neighbour has no cell, the cell is dropped,
            // so gaps move left along with the cells.
            if (last || !source) {
                if (target) row.remove_child(target);
                continue;
            }
            // The copy goes in before the old cell and the old one is then removed, which keeps
            // the row's cells in column order.
            pugi::xml_node moved = target ? row.insert_copy_before(source, target) : pugi::xml_node();
            if (!moved) {
                moved = findOrAddCell(row, column);
                // With no cell to replace, a new one is made at the right place and takes over the
                // source's attributes and children. The reference is not copied, as it belongs to
                // the source's column.
                for (pugi::xml_attribute attribute : source.attributes()) {
                    if (std::strcmp(attribute.name(), "r") != 0) moved.append_copy(attribute);
                }
                for (pugi::xml_node child : source.children()) moved.append_copy(child);
            } else {
                row.remove_child(target);
            }
            // The copy still carries the source's reference. It must be corrected before the next
            // step, where a search for that column would otherwise find the copy instead of the
            // original.
            moved.attribute("r").set_value(cellReference({column, rowNumberOf(row)}).toUtf8().constData());
        }
    }
    return true;
}

// ---- The picture -----------------------------------------------------------

bool placePicture(pugi::xml_node drawingRoot, const FramePicture& picture, QString& problem) {
    pugi::xml_node frame;
    for (pugi::xml_node anchor = drawingRoot.first_child(); anchor; anchor = anchor.next_sibling()) {
        // The first anchor whose text box holds the frame's text is taken.
        const auto frameText = excelTextBoxText(anchor);
        if (frameText && isDrawingFrameText(*frameText)) {
            frame = anchor;
            break;
        }
    }
    if (!frame) {
        problem = QStringLiteral("В шаблоне нет рамки \"Чертеж\".");
        return false;
    }
    // The shape's own transform gives place and size in EMU. Without one the values of an absolute
    // anchor are tried; when those are missing too, the size reads as 0 and the frame is refused
    // below.
    const pugi::xml_node transform = frame.child("xdr:sp").child("xdr:spPr").child("a:xfrm");
    const pugi::xml_node offset = transform ? transform.child("a:off") : frame.child("xdr:pos");
    const pugi::xml_node extent = transform ? transform.child("a:ext") : frame.child("xdr:ext");
    const FrameRect box{offset.attribute("x").as_double(), offset.attribute("y").as_double(),
                        extent.attribute("cx").as_double(), extent.attribute("cy").as_double()};
    if (box.width <= 0 || box.height <= 0) {
        problem = QStringLiteral("Размеры рамки должны быть больше 0.");
        return false;
    }
    const FrameRect fitted = fitPictureInPoints(box, picture.width, picture.height);
    const auto emu = [](double value) { return QString::number(value, 'f', 0); };
    // Place and size appear twice, in the anchor and in the picture's own transform, and each
    // numbered placeholder fills both. An absolute anchor is not bound to cells, so later changes
    // of row height do not stretch the picture.
    const QString xml =
        QStringLiteral(
            "<xdr:absoluteAnchor><xdr:pos x=\"%1\" y=\"%2\"/><xdr:ext cx=\"%3\" cy=\"%4\"/>"
            "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"4001\" name=\"Чертеж рисунок\"/>"
            "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
            "<xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
            "r:embed=\"%5\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
            "<xdr:spPr><a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:absoluteAnchor>")
            .arg(emu(fitted.left), emu(fitted.top), emu(fitted.width), emu(fitted.height),
                 QLatin1String(kPictureRelationship));
    // The fragment declares the prefixes it uses so that it parses alone; the
    // copy then takes the drawing's own declarations.
    const QByteArray utf8 =
        QStringLiteral("<f xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">%1</f>")
            .arg(xml)
            .toUtf8();
    pugi::xml_document fragment;
    if (!fragment.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8)) {
        problem = QStringLiteral("Не удалось вставить изображение.");
        return false;
    }
    // The copied anchor relies on the drawing's root for the a prefix, and a drawing without it
    // would be left with an undeclared one. The r prefix is declared inside the fragment.
    if (!drawingRoot.attribute("xmlns:a")) {
        drawingRoot.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    }
    // Taking the frame's place among the anchors keeps the stacking, since later drawing objects
    // lie above earlier ones. The inner first_child() steps over the wrapper element.
    drawingRoot.insert_copy_before(fragment.first_child().first_child(), frame);
    drawingRoot.remove_child(frame);
    return true;
}

const char* const kStylesRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const kStylesContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// The workbook's styles part, where the number formats of number cells go;
// a plain one beside the workbook when the template has none.
struct WorkbookStyles {
    QString part;
    XmlDocument document;
    // True when the part does not come from the template. The package then needs the part itself,
    // a relationship from the workbook and a content type for it.
    bool made = false;
};

bool readWorkbookStyles(const OfficePackage& package, const QString& workbookPart, WorkbookStyles& styles,
                        QString& error) {
    XmlDocument rels;
    const QString relsPart = relationshipsPartOf(workbookPart);
    if (package.hasPart(relsPart) && package.readXml(relsPart, rels, &error)) {
        for (pugi::xml_node relationship : rels.rootElement().raw().children("Relationship")) {
            if (text(relationship.attribute("Type")) != QLatin1String(kStylesRelationship)) continue;
            if (const auto part = resolvePartTarget(workbookPart, text(relationship.attribute("Target")))) {
                // A relationship to a part that is not in the package is passed over, as if the
                // template had no styles.
                if (package.hasPart(*part)) styles.part = *part;
            }
        }
    }
    // Relationships that could not be read are not a failure at this point, so the message is
    // dropped and the search goes on as if no styles were named.
    error.clear();
    if (!styles.part.isEmpty()) return package.readXml(styles.part, styles.document, &error);
    // The new part goes beside the workbook: "xl/workbook.xml" gives "xl/styles.xml". Without a
    // slash the search returns -1 and the name stays bare.
    const qsizetype slash = workbookPart.lastIndexOf(QLatin1Char('/'));
    styles.part = workbookPart.left(slash + 1) + QStringLiteral("styles.xml");
    styles.made = true;
    // A part of that name is there but the workbook does not link to it. Adding another would put
    // two parts of one name into the package, so this ends in an error.
    if (package.hasPart(styles.part)) {
        error = QStringLiteral("Книга Excel ссылается на свои стили не так, как ожидается.");
        return false;
    }
    return styles.document.loadBytes(WorkbookNumberStyles::minimalStylesPart()).ok();
}

// A defined name that the content knows. One of the two pointers is set, and it points into the
// section's content or the list of narrowed tables, which must outlive the mark. The cell is kept
// up to date while tables push rows down.
struct Mark {
    QString name;
    CellPosition cell;
    const std::vector<QStringList>* rows = nullptr;  // a table mark
    const QString* value = nullptr;                   // a value mark
};

}  // namespace

// Reads the part before a colon, so a range yields its first cell. Letters count in base 26 with A
// as 1: "$AB$12" gives 1 * 26 + 2 = 28 and row 12. Lower-case letters are not accepted.
std::optional<CellPosition> parseCellReference(QStringView reference) {
    const qsizetype colon = reference.indexOf(QLatin1Char(':'));
    if (colon >= 0) reference = reference.left(colon);
    qsizetype i = 0;
    if (i < reference.size() && reference[i] == QLatin1Char('$')) ++i;
    qint64 column = 0;
    const qsizetype lettersStart = i;
    while (i < reference.size() && reference[i] >= QLatin1Char('A') && reference[i] <= QLatin1Char('Z')) {
        column = column * 26 + (reference[i].unicode() - 'A' + 1);
        // Tested after each letter, so a long run of letters stops early and cannot overflow the
        // number. The row's digits are guarded in the same way.
        if (column > kMaxColumns) return std::nullopt;
        ++i;
    }
    if (i == lettersStart) return std::nullopt;
    if (i < reference.size() && reference[i] == QLatin1Char('$')) ++i;
    qint64 row = 0;
    const qsizetype digitsStart = i;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value, hence the limit to ASCII.
    while (i < reference.size() && reference[i].isDigit() && reference[i].unicode() < 128) {
        row = row * 10 + (reference[i].unicode() - '0');
        if (row > kMaxRows) return std::nullopt;
        ++i;
    }
    // Digits are required, nothing may follow them, and rows count from 1. This also turns away
    // names and function calls that merely begin like a cell.
    if (i == digitsStart || i != reference.size() || row == 0) return std::nullopt;
    return CellPosition{int(column), int(row)};
}

// The inverse of the parsing. There is no zero digit, so 1 is subtracted at each step: 28 gives 27
// % 26 = 1, "B", then 27 / 26 = 1, "A", hence "AB", and 26 gives just "Z".
QString cellReference(const CellPosition& cell) {
    QString letters;
    for (int column = cell.column; column > 0; column = (column - 1) / 26) {
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    }
    return letters + QString::number(cell.row);
}

FilledDocument fillSectionWorkbook(const OfficePackage& templatePackage, const SectionContent& content,
                                   const std::optional<FramePicture>& picture) {
    FilledDocument out;
    const ExcelSheetParts parts = findActiveExcelSheet(templatePackage);
    if (!parts.error.isEmpty()) {
        out.error = parts.error;
        return out;
    }
    if (parts.sheet.isEmpty()) {
        out.error = QStringLiteral("Шаблон не является книгой Excel.");
        return out;
    }
    XmlDocument workbook;
    XmlDocument sheet;
    XmlDocument drawing;
    // Reading stops at the first part that fails, and its message goes straight into the result. A
    // sheet without a drawing is fine.
    if (!templatePackage.readXml(parts.workbook, workbook, &out.error) ||
        !templatePackage.readXml(parts.sheet, sheet, &out.error) ||
        (!parts.drawing.isEmpty() && !templatePackage.readXml(parts.drawing, drawing, &out.error))) {
        return out;
    }
    WorkbookStyles styles;
    if (!readWorkbookStyles(templatePackage, parts.workbook, styles, out.error)) return out;
    // Works on the nodes of styles.document, the same tree that is printed into the package when
    // changed() says so.
    auto numberStyles = std::make_unique<WorkbookNumberStyles>(styles.document.rootElement().raw());

    pugi::xml_node worksheet = sheet.rootElement().raw();
    const pugi::xml_node drawingRoot = parts.drawing.isEmpty() ? pugi::xml_node() : drawing.rootElement().raw();
    pugi::xml_node sheetData = worksheet.child("sheetData");
    if (!sheetData) sheetData = worksheet.append_child("sheetData");

    // The active sheet's name, as the defined names spell it.
    QString sheetName;
    {
        const pugi::xml_node root = workbook.rootElement().raw();
        // Without the attribute the first sheet is active. The number is a position in the list of
        // sheets, not a sheet id, hence the counting loop.
        const int activeTab = root.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
        int index = 0;
        for (pugi::xml_node entry : root.child("sheets").children("sheet")) {
            if (index++ == activeTab) sheetName = text(entry.attribute("name"));
        }
    }

    std::vector<Mark> marks;
    // A deque keeps its elements in place when one is added at the end. The marks hold pointers to
    // them, which a growing vector would leave dangling.
    std::deque<std::vector<QStringList>> narrowedTables;  // the rows of tables printed without a column
    const pugi::xml_node definedNames = workbook.rootElement().raw().child("definedNames");
    for (pugi::xml_node name : definedNames.children("definedName")) {
        const auto target = parseNameTarget(xmlTextFromUtf8(name.text().get()).trimmed());
        if (!target || target->sheet != sheetName) continue;
        Mark mark{text(name.attribute("name")), target->cell};
        if (const auto table = content.tables.find(mark.name); table != content.tables.end()) {
            mark.rows = &*table;
            const auto leftOut = content.leftOutCells.find(mark.name);
            // Cell k of a row (0 the row number) fills column k - 1 of the table.
            const int width = table->empty() ? 0 : int(table->front().size()) - 1;
            // Rows of 4 cells make a table 3 columns wide, and cell 1 is its column 0. As in the
            // document filler, the data is narrowed only when the sheet gave up the column. This
            // runs before any rows are moved, so the mark's cell is still the template's.
            if (leftOut != content.leftOutCells.end() &&
                removeSheetTableColumn(worksheet, mark.cell, width, *leftOut - 1)) {
                mark.rows = &narrowedTables.emplace_back(rowsWithoutCell(*table, *leftOut));
            }
        } else if (const auto value = content.values.find(mark.name); value != content.values.end()) {
            mark.value = &*value;
        } else {
            continue;
        }
        marks.push_back(mark);
    }

    // Tables from the lowest up, so that moving the rows below one table
    // never moves a table still to be filled.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.cell.row > b.cell.row; });
    qint64 addedRows = 0;
    for (const Mark& mark : marks) {
        // The first data row uses the mark's own row, so a table of n rows adds n - 1, and one
        // with no row or a single row adds nothing.
        if (!mark.rows || mark.rows->size() < 2) continue;
        addedRows += qint64(mark.rows->size()) - 1;
    }
    int lastRow = 0;
    for (pugi::xml_node row = sheetData.child("row"); row; row = row.next_sibling("row")) {
        lastRow = std::max(lastRow, rowNumberOf(row));
    }
    // Checked before the first row is moved or written, with 64-bit sums, so an oversized print
    // ends in an error instead of rows beyond the sheet's limit.
    if (lastRow + addedRows > kMaxRows) {
        out.error = QStringLiteral("Таблицы раздела не помещаются на лист Excel (строк больше %1).").arg(kMaxRows);
        return out;
    }

    for (const Mark& mark : marks) {
        // An empty table leaves the mark's row as the template has it.
        if (!mark.rows || mark.rows->empty()) continue;
        const int by = int(mark.rows->size()) - 1;
        if (by > 0) {
            shiftRows(worksheet, drawingRoot, definedNames, sheetName, mark.cell.row, by);
            // With the mark on row 5 and three data rows, rows below 5 move by 2 and the table
            // fills 5 to 7. The remaining marks below must follow, because the single values are
            // written later by these positions. Marks on the table's own row stay at its first
            // line.
            for (Mark& other : marks) {
                if (other.cell.row > mark.cell.row) other.cell.row += by;
            }
        }
        // The styles of the mark's row repeat in every row of the table.
        std::map<int, QByteArray> styles;
        // The styles are noted before the first value is written, since writing a number with
        // decimals can replace a cell's style and the rows below would then take over that format.
        if (pugi::xml_node first = findOrAddRow(sheetData, mark.cell.row)) {
            for (pugi::xml_node cell = first.child("c"); cell; cell = cell.next_sibling("c")) {
                const auto position = parseCellReference(text(cell.attribute("r")));
                if (position && cell.attribute("s")) styles[position->column] = cell.attribute("s").value();
            }
        }
        for (qsizetype i = 0; i < qsizetype(mark.rows->size()); ++i) {
            pugi::xml_node row = findOrAddRow(sheetData, mark.cell.row + int(i));
            const QStringList& cells = (*mark.rows)[size_t(i)];
            // Cell 0, the row number, is not written to the sheet; cell 1 goes into the mark's
            // column.
            for (qsizetype k = 1; k < cells.size(); ++k) {
                const int column = mark.cell.column + int(k) - 1;
                // Columns past the sheet's right edge are not written, as no cell reference exists
                // for them.
                if (column > kMaxColumns) break;
                pugi::xml_node cell = findOrAddCell(row, column);
                // A cell that already has a style keeps it. This has to come before
                // setCellValue(), which builds the number format on the style it finds.
                if (const auto style = styles.find(column); style != styles.end() && !cell.attribute("s")) {
                    cell.append_attribute("s") = style->second.constData();
                }
                setCellValue(cell, cells[k], numberStyles.get());
            }
        }
    }
    // Single values wait until the tables are done, when the marks have their final rows. An empty
    // value leaves the template's cell untouched.
    for (const Mark& mark : marks) {
        if (mark.value && !mark.value->isEmpty()) {
            setCellValue(findOrAddCell(findOrAddRow(sheetData, mark.cell.row), mark.cell.column), *mark.value,
                         numberStyles.get());
        }
    }
    // The used range is the application's to work out again.
    worksheet.remove_child("dimension");

    // As in the document filler, a picture that cannot be placed leaves a message and the workbook
    // is still produced.
    const bool placed = picture && drawingRoot && placePicture(drawingRoot, *picture, out.pictureProblem);
    if (picture && !drawingRoot) out.pictureProblem = QStringLiteral("В шаблоне нет рамки \"Чертеж\".");
    const QString picturePart = picture ? QStringLiteral("xl/media/%1.%2").arg(QLatin1String(kDrawingPictureName), picture->extension)
                                        : QString();

    OfficePackageWriter writer;
    for (const QString& name : templatePackage.partNames()) {
        if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
        if (placed && name == relationshipsPartOf(parts.drawing)) continue;  // rewritten below
        if (name == parts.workbook) {
            writer.addPart(name, printedXmlBytes(workbook.documentNode(), pugi::format_raw));
            continue;
        }
        if (name == parts.sheet) {
            writer.addPart(name, printedXmlBytes(sheet.documentNode(), pugi::format_raw));
            continue;
        }
        if (name == parts.drawing) {
            // The drawing is printed from its tree even without a picture, because moving rows may
            // have changed its anchors.
            writer.addPart(name, printedXmlBytes(drawing.documentNode(), pugi::format_raw));
            continue;
        }
        // When no number format was added the part is not printed anew but copied like the others.
        if (name == styles.part && numberStyles->changed()) {
            writer.addPart(name, printedXmlBytes(styles.document.documentNode(), pugi::format_raw));
            continue;
        }
        const bool newStyles = styles.made && numberStyles->changed();
        // Held back because the version with the new styles relationship is written after the
        // loop, and a part may go in once.
        if (newStyles && name == relationshipsPartOf(parts.workbook)) continue;  // rewritten below
        QString error;
        auto bytes = templatePackage.readPart(name, &error);
        if (!bytes) {
            out.error = error;
            return out;
        }
        if (name == QLatin1String("[Content_Types].xml")) {
            *bytes = documentContentType(*bytes);
            if (placed) *bytes = withImageContentType(*bytes, picture->extension);
            if (newStyles) {
                // Part names in the content types begin with a slash, so "xl/styles.xml" is
                // entered as "/xl/styles.xml".
                bytes->replace("</Types>", "<Override PartName=\"/" + styles.part.toUtf8() +
                                               "\" ContentType=\"" + kStylesContentType + "\"/></Types>");
            }
        }
        writer.addPart(name, *bytes);
    }
    // The relationship's target is relative to the workbook, beside which readWorkbookStyles()
    // placed the new part. If no number needed a format, the template stays without a styles part.
    if (styles.made && numberStyles->changed()) {
        writer.addPart(styles.part, printedXmlBytes(styles.document.documentNode(), pugi::format_raw));
        writer.addPart(relationshipsPartOf(parts.workbook),
                       relationshipsWith(templatePackage, parts.workbook, QStringLiteral("rIdVeredanStyles"),
                                         QLatin1String(kStylesRelationship), QStringLiteral("styles.xml")));
    }
    if (placed) {
        writer.addPart(picturePart, picture->bytes);
        // The target is relative to the drawing part: from xl/drawings, "../media/..." leads to
        // xl/media, where the bytes were just added.
        writer.addPart(relationshipsPartOf(parts.drawing),
                       relationshipsWithImage(templatePackage, parts.drawing, QLatin1String(kPictureRelationship),
                                              QStringLiteral("../media/%1.%2").arg(QLatin1String(kDrawingPictureName),
                                                                                  picture->extension)));
    }
    return packedDocument(writer, std::move(out));
}

}  // namespace veredan
