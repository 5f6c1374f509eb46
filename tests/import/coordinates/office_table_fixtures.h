/*
 * Builds word-processor, OpenDocument and spreadsheet files in memory, so tests of table reading
 * need no sample files on disk. Callers make the inner XML with the cell, table and row helpers,
 * and a package function wraps it in the surrounding parts and zips them into bytes. At the other
 * end, the points read from such a file are turned into short strings that are easy to compare.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "import/coordinates/coordinate_file_content.h"
#include "platform/office/office_package.h"

namespace veredan::testing {

// Small office packages zipped in the test from literal XML.

// The points read, one "designation X Y" text each.
inline QStringList pointTexts(const CoordinateFileContent& content) {
    QStringList points;
    for (const PointRecord& p : content.points) {
        // Twelve significant digits without trailing zeros: 1234567.50 becomes "1234567.5".
        // Expected texts must be written in that form.
        points << QStringLiteral("%1 %2 %3").arg(p.pointName).arg(p.x, 0, 'g', 12).arg(p.y, 0, 'g', 12);
    }
    return points;
}

inline QByteArray zipParts(const std::vector<std::pair<QString, QByteArray>>& parts) {
    OfficePackageWriter writer;
    // Parts are added in the caller's order, which the OpenDocument helper relies on.
    for (const auto& [name, bytes] : parts) writer.addPart(name, bytes);
    // If the writer yields no bytes, the result is an empty array and not a test failure here, so
    // the fault shows up later, when the package is read.
    return writer.toBytes(nullptr).value_or(QByteArray());
}

inline QString xmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// A word-processor cell of one paragraph holding the text.
inline QString wordCell(const QString& text) {
    // The preserve attribute keeps blanks at the ends of the text, so tests can check how padded
    // cells are read.
    return QStringLiteral("<w:tc><w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p></w:tc>").arg(xmlEscaped(text));
}

// A table of plain one-paragraph cells; rows given as their cells' texts.
inline QString wordTable(const std::vector<QStringList>& rows, int gridColumns) {
    QString xml = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>");
    // The grid is sized by the argument, not by the rows, so a test can give rows with fewer or
    // more cells than the grid declares.
    for (int i = 0; i < gridColumns; ++i) xml += QStringLiteral("<w:gridCol w:w=\"1000\"/>");
    xml += QStringLiteral("</w:tblGrid>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<w:tr>");
        for (const QString& cell : row) xml += wordCell(cell);
        xml += QStringLiteral("</w:tr>");
    }
    return xml + QStringLiteral("</w:tbl>");
}

// The body is inserted as markup, not as text, so any plain text in it must be escaped beforehand,
// as the cell helper does.
inline QByteArray docxWithBody(const QString& body) {
    const QString document = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>%1"
        "<w:p/></w:body></w:document>").arg(body);
    // A reader starts at the package relationships, which lead to word/document.xml. The target
    // there, the part name in the content types and the name given to the part itself must stay
    // the same.
    return zipParts({{"[Content_Types].xml",
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
                     {"_rels/.rels",
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                     {"word/document.xml", document.toUtf8()}});
}

inline QByteArray odfPackage(const char* mimetype, const QString& content, const QString& settings = QString()) {
    // The OpenDocument format wants the mimetype entry first in the package, so it heads the list.
    std::vector<std::pair<QString, QByteArray>> parts = {{"mimetype", mimetype}, {"content.xml", content.toUtf8()}};
    // Without settings the part is left out altogether, not written empty.
    if (!settings.isEmpty()) parts.emplace_back("settings.xml", settings.toUtf8());
    return zipParts(parts);
}

// Declares the prefixes office, table and text. Content that uses another prefix has to declare it
// itself, or the XML is not well-formed.
inline const QString kOdfNamespaces = QStringLiteral(
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"");

inline QByteArray odtWithText(const QString& text) {
    // The text is markup placed directly in the document body. Both placeholders are filled in one
    // call, so a percent sign followed by a digit in the text stays as it is.
    return odfPackage("application/vnd.oasis.opendocument.text",
                      QStringLiteral("<office:document-content %1><office:body><office:text>%2"
                                     "</office:text></office:body></office:document-content>")
                          .arg(kOdfNamespaces, text));
}

// A workbook of sheets given as their sheetData XML; activeTab picks one.
inline QByteArray xlsxWith(const QStringList& sheetData, int activeTab, const QStringList& sharedStrings = {}) {
    QString sheets;
    QString rels;
    std::vector<std::pair<QString, QByteArray>> parts;
    // Sheets are numbered from 1 in names, ids and paths, while the list and activeTab count from
    // 0. For i = 0 this gives "Лист1", rId1 and sheet1.xml; an activeTab of 1 picks "Лист2". The
    // rId links the workbook's entry with its relationship, so both must use the same number.
    for (int i = 0; i < sheetData.size(); ++i) {
        sheets += QStringLiteral("<sheet name=\"Лист%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(i + 1);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                               "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(i + 1);
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                           QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                          "<sheetData>%1</sheetData></worksheet>").arg(sheetData[i]).toUtf8());
    }
    // An id well above the sheet ids, which works as long as there are fewer than 99 sheets. The
    // relationship and its part are written even when there are no shared strings.
    rels += QStringLiteral("<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>");
    QString strings;
    // Cells refer to these strings by position from 0, so the order of the list matters.
    for (const QString& s : sharedStrings) strings += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(xmlEscaped(s));
    QString overrides;
    for (int i = 0; i < sheetData.size(); ++i) {
        // Each worksheet needs its own entry, because the default for the xml extension only says
        // application/xml.
        overrides += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                    "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>").arg(i + 1);
    }
    parts.emplace_back("[Content_Types].xml",
                       QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                      "<Default Extension=\"rels\" ContentType=\"application/"
                                      "vnd.openxmlformats-package.relationships+xml\"/>"
                                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                                      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                                      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                                      "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>%1</Types>")
                           .arg(overrides).toUtf8());
    parts.emplace_back("_rels/.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // The tab number is filled in before the sheet list, so text in that list can't be mistaken
    // for the second placeholder.
    parts.emplace_back("xl/workbook.xml",
                       QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                      "<bookViews><workbookView activeTab=\"%1\"/></bookViews><sheets>%2</sheets></workbook>")
                           .arg(activeTab).arg(sheets).toUtf8());
    parts.emplace_back("xl/_rels/workbook.xml.rels",
                       QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                                      "</Relationships>").arg(rels).toUtf8());
    parts.emplace_back("xl/sharedStrings.xml",
                       QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1</sst>")
                           .arg(strings).toUtf8());
    return zipParts(parts);
}

// Rows of numbers for a sheet: row r holds name, X and Y in A, B and C.
struct SheetRow {
    // The sheet's own row number, from 1. It is written as given, so gaps between rows are
    // possible.
    int row;
    QString name;  // "" leaves the cell out
    // X and Y are texts, so a number reaches the file exactly as written, with no rounding or
    // reformatting. An empty one leaves its cell out, as for the name.
    QString x;
    QString y;
};

inline QString xlsxRows(const std::vector<SheetRow>& rows) {
    QString xml;
    for (const SheetRow& r : rows) {
        xml += QStringLiteral("<row r=\"%1\">").arg(r.row);
        // The name is stored inline as a string, so it needs no shared strings and "1" stays text,
        // not a number. It goes in unescaped, so markup characters must be escaped by the caller.
        if (!r.name.isEmpty()) xml += QStringLiteral("<c r=\"A%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(r.row).arg(r.name);
        if (!r.x.isEmpty()) xml += QStringLiteral("<c r=\"B%1\"><v>%2</v></c>").arg(r.row).arg(r.x);
        // The cell carries its own address, so Y stays in column C even when the name or X is left
        // out.
        if (!r.y.isEmpty()) xml += QStringLiteral("<c r=\"C%1\"><v>%2</v></c>").arg(r.row).arg(r.y);
        xml += QStringLiteral("</row>");
    }
    return xml;
}

}  // namespace veredan::testing
