/*
 * Builds Word, Writer and Excel packages in memory, so that tests need no binary sample files. A
 * caller first makes a fragment with one of the text box or frame functions, then hands it to the
 * package function of the same format, which adds the surrounding parts and zips them through
 * zipParts. Fragments and texts go into the XML as they are, without escaping, so a caller must
 * not pass a bare ampersand or angle bracket as text. The remaining helpers supply drawing points
 * and content that looks like an old binary file.
 */
#pragma once

// Small office packages built in the tests from literal XML, one per route.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "common/drawing_records.h"
#include "platform/office/office_converter.h"
#include "support/fake_office_converter.h"
#include "platform/office/office_package.h"

namespace veredan::testing {

// Adds the parts in the order given and returns the finished archive. A failure marks the running
// test as failed and yields an empty array; EXPECT is used because gtest's ASSERT macros cannot
// stand in a function that returns a value.
inline QByteArray zipParts(const std::vector<std::pair<QString, QString>>& parts) {
    OfficePackageWriter writer;
    for (const auto& [name, xml] : parts) writer.addPart(name, xml.toUtf8());
    QString error;
    const auto bytes = writer.toBytes(&error);
    EXPECT_TRUE(bytes) << error.toStdString();
    return bytes.value_or(QByteArray());
}

// An inch has 914400 EMU and 72 points, hence 12700. A width of 500 points is written as 6350000.
constexpr qint64 kEmuPerPoint = 12700;

// A floating Word text box of cx × cy EMU holding one paragraph per line; the
// mc:Fallback repeats it as VML with another size, which Word does not count.
inline QString wordTextBox(const QStringList& paragraphs, qint64 cx, qint64 cy) {
    // Built once and placed in both the choice and the fallback, so the two differ in size alone.
    // A reader that took the fallback would report 1 by 1 point.
    QString content = "<w:txbxContent>";
    for (const QString& p : paragraphs) content += "<w:p><w:r><w:t>" + p + "</w:t></w:r></w:p>";
    content += "</w:txbxContent>";
    // The marker %3 occurs twice and arg() fills both. The content goes in last, so a percent sign
    // with a digit in a paragraph is not mistaken for a marker.
    return QStringLiteral(
               "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor>"
               "<wp:extent cx=\"%1\" cy=\"%2\"/><a:graphic><a:graphicData><wps:wsp><wps:txbx>%3</wps:txbx>"
               "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
               "<mc:Fallback><w:pict><v:rect style=\"width:1pt;height:1pt\"><v:textbox>%3</v:textbox></v:rect>"
               "</w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>")
        .arg(cx)
        .arg(cy)
        .arg(content);
}

// A VML text box as older Word writes it, without a DrawingML choice.
inline QString wordVmlTextBox(const QString& text, const QString& style) {
    // The size travels in the style text, for example width and height in pt. Both values are
    // given to one arg() call, which does not search the inserted style for further markers.
    return QStringLiteral("<w:p><w:r><w:pict><v:shape style=\"%1\"><v:textbox><w:txbxContent><w:p><w:r><w:t>%2"
                          "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>")
        .arg(style, text);
}

inline QByteArray wordPackage(const QString& body) {
    // The body goes straight into w:body, so it has to consist of whole paragraphs. Each prefix
    // the Word fragments use is declared on the root; a fragment with a new prefix needs its
    // declaration here too, or a namespace-aware parser rejects the document.
    return zipParts({
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<w:document xmlns:w=\"w\" xmlns:wp=\"wp\" xmlns:a=\"a\" xmlns:wps=\"wps\" xmlns:mc=\"mc\" xmlns:v=\"v\">"
         "<w:body>" +
             body + "</w:body></w:document>"},
    });
}

// A Writer text frame (draw:frame with a text box) of the given ODF size.
inline QString odfFrame(const QStringList& paragraphs, const QString& width, const QString& height) {
    // Width and height are ODF lengths and carry their unit, as in "18cm".
    QString text;
    for (const QString& p : paragraphs) text += "<text:p>" + p + "</text:p>";
    return QStringLiteral("<text:p><draw:frame svg:width=\"%1\" svg:height=\"%2\"><draw:text-box>%3</draw:text-box>"
                          "</draw:frame></text:p>")
        .arg(width, height, text);
}

inline QByteArray odfPackage(const QString& body) {
    // ODF expects mimetype as the first entry of the archive, so it stays ahead of content.xml.
    return zipParts({{"mimetype", "application/vnd.oasis.opendocument.text-template"},
                     {"content.xml",
                      "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:draw=\"d\" xmlns:svg=\"s\">"
                      "<office:body><office:text>" +
                          body + "</office:text></office:body></office:document-content>"}});
}

// An Excel text box at an absolute anchor; empty text leaves a box with only
// its alternative text.
inline QString excelTextBox(const QString& text, const QString& descr, qint64 cx, qint64 cy) {
    // Without text the whole txBody is left out rather than written empty, so that only descr can
    // identify the box.
    const QString body =
        text.isEmpty() ? QString() : "<xdr:txBody><a:p><a:r><a:t>" + text + "</a:t></a:r></a:p></xdr:txBody>";
    return QStringLiteral("<xdr:absoluteAnchor><xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" descr=\"%1\"/>"
                          "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:ext cx=\"%2\" cy=\"%3\"/>"
                          "</a:xfrm></xdr:spPr>%4</xdr:sp></xdr:absoluteAnchor>")
        .arg(descr)
        .arg(cx)
        .arg(cy)
        .arg(body);
}

// A workbook with one sheet per drawing; activeTab picks the sheet Excel shows.
inline QByteArray excelPackage(const QStringList& sheetDrawings, int activeTab) {
    // A reader gets from the workbook to a drawing over relationships: workbook.xml names a sheet
    // by id, its rels part gives the sheet file, and that sheet's own rels part gives the drawing.
    // Each link has to agree with the names used below.
    std::vector<std::pair<QString, QString>> parts = {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
    };
    QString sheets;
    QString workbookRels = "<Relationships>";
    for (int i = 0; i < sheetDrawings.size(); ++i) {
        // Files and ids count from 1, whereas activeTab counts from 0: an activeTab of 1 shows
        // sheet2.xml and thus sheetDrawings[1].
        const QString n = QString::number(i + 1);
        sheets += "<sheet name=\"Лист" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        workbookRels += "<Relationship Id=\"rId" + n + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        // The id rIdD can be the same in every sheet, because relationship ids are valid only
        // within their own rels part.
        parts.push_back({"xl/worksheets/sheet" + n + ".xml",
                         "<worksheet xmlns:r=\"r\"><sheetData/><drawing r:id=\"rIdD\"/></worksheet>"});
        parts.push_back({"xl/worksheets/_rels/sheet" + n + ".xml.rels",
                         "<Relationships><Relationship Id=\"rIdD\" Target=\"../drawings/drawing" + n +
                             ".xml\"/></Relationships>"});
        parts.push_back({"xl/drawings/drawing" + n + ".xml",
                         "<xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\">" + sheetDrawings[i] + "</xdr:wsDr>"});
    }
    // Written after the loop, once the sheet list and the relationships have been collected.
    parts.push_back({"xl/workbook.xml", QStringLiteral("<workbook xmlns:r=\"r\"><bookViews><workbookView activeTab=\"%1\"/>"
                                                       "</bookViews><sheets>%2</sheets></workbook>")
                                            .arg(activeTab)
                                            .arg(sheets)});
    parts.push_back({"xl/_rels/workbook.xml.rels", workbookRels + "</Relationships>"});
    return zipParts(parts);
}

using FakeConverter = FakeOfficeConverter;

// A drawing point at north x, east y, with an optional point-symbol text.
inline PointRecord pointAt(double x, double y, const QString& symbol = QString()) {
    // The symbol text can widen the drawing: the scale test passes "25" and expects a point 50 m
    // across.
    PointRecord point;
    point.x = x;
    point.y = y;
    point.symbol = symbol;
    return point;
}

inline QByteArray legacyBinaryBytes() {
    // A signature and zeros, 512 bytes in all. That is enough to be recognised as the old format,
    // but there is no document inside, so a test has to let FakeConverter answer for it.
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
}

}  // namespace veredan::testing
