/*
 * Extracts the text frames of a print template, each with its text and its size in EMU.
 * readTemplateFrames checks the file, detects its format from the bytes, has a legacy binary
 * converted, opens the package and hands it to the ODF, Excel or Word lister. The listers walk the
 * XML without recursion and gather text through the paragraph helpers; ODF and VML lengths are
 * parsed as text, while OOXML extents are already in EMU. A failure travels as a list with a
 * non-empty error, so an empty list without an error means a readable template that has no text
 * frames.
 */
#include "output/templates/template_frames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "platform/office/office_converter.h"
#include "platform/office/office_failure_text.h"
#include "platform/office/office_package.h"

namespace veredan {
namespace {

// 512 MiB. readTemplateFrames tests it before opening the file, because the content is then read
// into memory in one piece.
constexpr qint64 kMaxTemplateBytes = 512LL * 1024 * 1024;

// Drops the namespace prefix, so "w:p", "a:p" and "text:p" all become "p" and one paragraph helper
// serves all the formats.
QString localName(pugi::xml_node node) {
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool hasLocalName(pugi::xml_node node, const char* name) { return localName(node) == QLatin1String(name); }

// Visits the elements below root in document order without recursion (a
// hostile part may nest deeply). visit answers whether to go into the element.
void forEachElement(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit) {
    // A null root has a null first child, so the walk ends at once and callers may pass the result
    // of a failed child() lookup.
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        bool descend = false;
        if (node.type() == pugi::node_element) descend = visit(node);
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling()) node = node.parent();
        // Climbing back to root means everything below it has been seen. Taking root's next
        // sibling here would carry the walk out of the subtree.
        if (!node || node == root) break;
        node = node.next_sibling();
    }
}

// The text below a paragraph element: its text nodes, with the marks that
// stand for characters (tab, line break, ODF space runs). Frames anchored in
// the paragraph are not part of its text.
QString paragraphText(pugi::xml_node paragraph) {
    // The same walk as in forEachElement, but kept separate because it also needs the text nodes,
    // which forEachElement does not hand to its visitor.
    QString text;
    pugi::xml_node node = paragraph.first_child();
    while (node && node != paragraph) {
        bool descend = true;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            // Word keeps its text in w:t; instruction text and deleted text are not shown.
            const QString parent = localName(node.parent());
            // Only the direct parent is tested, which is enough because the text node sits
            // immediately inside these elements.
            if (parent != QLatin1String("instrText") && parent != QLatin1String("delText")) {
                text += QString::fromUtf8(node.value());
            }
        } else if (node.type() == pugi::node_element) {
            const QString name = localName(node);
            const QString full = QString::fromUtf8(node.name());
            if (name == QLatin1String("tab")) text += QLatin1Char('\t');
            else if (name == QLatin1String("br") || name == QLatin1String("cr") || name == QLatin1String("line-break")) {
                // Character 11 is the one Word uses for a manual line break; ODF and drawing text
                // breaks are mapped to it too.
                text += QChar(11);
            } else if (full == QLatin1String("text:s")) {
                // text:c is the number of spaces and counts as 1 when absent, so "3" adds three.
                // The bounds keep a zero or negative count at one space and stop a huge count from
                // swelling the text.
                text += QString(qBound(1, node.attribute("text:c").as_int(1), 1000), QLatin1Char(' '));
            }
            if (full.startsWith(QLatin1String("draw:")) || name == QLatin1String("annotation") ||
                name == QLatin1String("drawing") || name == QLatin1String("pict")) {
                // Only the content of the object is passed over; the text that follows it in the
                // paragraph is still collected.
                descend = false;
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != paragraph && !node.next_sibling()) node = node.parent();
        if (!node || node == paragraph) break;
        node = node.next_sibling();
    }
    return text;
}

// The paragraphs below root (elements named paragraphName), each followed by separator.
QString paragraphsText(pugi::xml_node root, const char* paragraphName, const QString& separator) {
    // The separator also follows the last paragraph: "A" and "B" give "A\nB\n", and an empty
    // paragraph still gives "\n". Callers that test for emptiness must trim first.
    QString text;
    forEachElement(root, [&](pugi::xml_node node) {
        if (!hasLocalName(node, paragraphName)) return true;
        text += paragraphText(node) + separator;
        // The paragraph is not entered, since paragraphText has already gone through it; entering
        // would add the text of a nested paragraph twice.
        return false;
    });
    return text;
}

// A missing attribute or a null node gives an empty string, which the length parsers turn into 0.
QString attributeText(pugi::xml_node node, const char* name) { return QString::fromUtf8(node.attribute(name).value()); }

// The value of a VML style property ("width:180pt") in EMU; 0 when absent.
double vmlStyleLengthEmu(const QString& style, const QString& property) {
    for (const QString& item : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        // The whole property name has to match, so a longer name that merely contains "width" is
        // not taken for the width. The first match decides.
        if (colon < 0 || item.left(colon).trimmed().compare(property, Qt::CaseInsensitive) != 0) continue;
        QString value = item.mid(colon + 1).trimmed();
        // "240" becomes "240px", that is 240 × 9525 = 2286000 EMU. Without the suffix
        // odfLengthToEmu would refuse the number and answer 0.
        if (!value.isEmpty() && value.back().isDigit()) value += QStringLiteral("px");  // VML's default unit
        return odfLengthToEmu(value);
    }
    return 0.0;
}

// The main part of an OOXML package, named by its package relationships.
QString mainPartOf(const OfficePackage& package, const QString& fallback) {
    return findRelationshipTarget(package, QString(), QString(), QStringLiteral("/officeDocument")).value_or(fallback);
}

// The error must not be empty, because ok() looks at nothing else. errorIsWholeMessage stays
// false, so the text has to read as a reason.
TemplateFrameList failure(const QString& error) {
    TemplateFrameList list;
    list.error = error;
    return list;
}

}  // namespace

double odfLengthToEmu(const QString& length) {
    // The pattern covers the whole string, so a sign, a percentage, a decimal comma or a missing
    // unit all fail to match and give 0. ".5cm" is accepted.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)\\s*(cm|mm|in|inch|pt|pc|px)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(length);
    if (!match.hasMatch()) return 0.0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    // The upper limit treats absurdly large numbers as unreadable instead of passing them on as
    // sizes.
    if (!ok || value > 1e9) return 0.0;
    const QString unit = match.captured(2).toLower();
    // The factors follow from 914400 EMU per inch: divided by 2.54 for a centimetre, by 72 for a
    // point and by 6 for a pica. "18cm" gives 6480000.
    if (unit == QLatin1String("cm")) return value * 360000.0;
    if (unit == QLatin1String("mm")) return value * 36000.0;
    if (unit == QLatin1String("in") || unit == QLatin1String("inch")) return value * 914400.0;
    if (unit == QLatin1String("pt")) return value * 12700.0;
    if (unit == QLatin1String("pc")) return value * 152400.0;
    return value * 9525.0;  // px, 96 per inch
}

TemplateFrameList listOdfTextFrames(const OfficePackage& package) {
    TemplateFrameList list;
    bool anyPart = false;
    // Frames of page headers and footers are kept in styles.xml, so both parts are searched,
    // content first. Either may be absent, but one that is present and unreadable fails the whole
    // template, and frames already found are dropped.
    for (const QString& part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        if (!package.hasPart(part)) continue;
        XmlDocument document;
        QString error;
        if (!package.readXml(part, document, &error)) return failure(error);
        anyPart = true;
        forEachElement(document.rootElement().raw(), [&](pugi::xml_node node) {
            const QString name = QString::fromUtf8(node.name());
            // A draw:frame can also hold a picture or an object; without a text box it is not
            // listed, but the walk still goes into it.
            const bool frame = name == QLatin1String("draw:frame") && node.child("draw:text-box");
            const bool shape = (name == QLatin1String("draw:custom-shape") || name == QLatin1String("draw:rect")) &&
                               node.child("text:p");
            if (!frame && !shape) return true;
            TemplateFrame found;
            const pugi::xml_node body = frame ? node.child("draw:text-box") : node;
            found.text = paragraphsText(body, "p", QStringLiteral("\n"));
            found.widthEmu = odfLengthToEmu(attributeText(node, "svg:width"));
            found.heightEmu = odfLengthToEmu(attributeText(node, "svg:height"));
            list.frames.push_back(found);
            // Frames anchored in this frame's paragraphs are listed as entries of their own, as
            // paragraphText leaves them out of the outer text. A shape is not entered any further.
            return frame;  // a frame may hold further frames
        });
    }
    if (!anyPart) return failure(QStringLiteral("в пакете нет содержимого документа (content.xml)"));
    return list;
}

TemplateFrameList listWordTextFrames(const OfficePackage& package) {
    const QString main = mainPartOf(package, QStringLiteral("word/document.xml"));
    XmlDocument document;
    QString error;
    if (!package.readXml(main, document, &error)) return failure(error);
    TemplateFrameList list;
    forEachElement(document.rootElement().raw(), [&](pugi::xml_node node) {
        const QString name = localName(node);
        // The fallback branch repeats the shape for older readers.
        if (name == QLatin1String("Fallback")) return false;
        if (name == QLatin1String("anchor")) {
            // pugixml answers a null node for a child of a null node, so the chain needs no checks
            // between steps. An anchor with a picture or a group ends in a null box and is skipped
            // whole.
            const pugi::xml_node shape = node.child("a:graphic").child("a:graphicData").child("wps:wsp");
            const pugi::xml_node box = shape.child("wps:txbx");
            if (!box) return false;
            TemplateFrame found;
            // The "\r" marks are stripped once the walk is over, so the paragraphs "Plan" and "A"
            // end up as "PlanA".
            found.text = paragraphsText(box, "p", QStringLiteral("\r"));
            found.widthEmu = node.child("wp:extent").attribute("cx").as_double();
            found.heightEmu = node.child("wp:extent").attribute("cy").as_double();
            list.frames.push_back(found);
            return false;
        }
        const pugi::xml_node vmlBox = node.child("v:textbox");
        // Any VML element with a text box directly inside it counts, whatever its shape. Its size
        // is found in the style attribute, not in an extent element.
        if (QString::fromUtf8(node.name()).startsWith(QLatin1String("v:")) && vmlBox) {
            const QString style = attributeText(node, "style");
            TemplateFrame found;
            found.text = paragraphsText(vmlBox, "p", QStringLiteral("\r"));
            found.widthEmu = vmlStyleLengthEmu(style, QStringLiteral("width"));
            found.heightEmu = vmlStyleLengthEmu(style, QStringLiteral("height"));
            list.frames.push_back(found);
            return false;
        }
        return true;
    });
    // Word gives a text box's text with its paragraph marks removed.
    for (TemplateFrame& frame : list.frames) frame.text.remove(QLatin1Char('\r'));
    return list;
}

// Goes from the workbook to the active sheet and on to its drawing, each step resolving a
// relationship id against the part that holds it. Parts found before a failure stay filled in, so
// callers must look at error before using them.
ExcelSheetParts findActiveExcelSheet(const OfficePackage& package) {
    ExcelSheetParts parts;
    parts.workbook = mainPartOf(package, QStringLiteral("xl/workbook.xml"));
    XmlDocument workbook;
    if (!package.readXml(parts.workbook, workbook, &parts.error)) return parts;
    const pugi::xml_node root = workbook.rootElement().raw();
    // An absent activeTab means 0, the first sheet. The value is a position in the list of sheets,
    // not a sheet id: 2 picks the third sheet element.
    const int activeTab = root.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
    int index = 0;
    QString sheetId;
    for (pugi::xml_node sheet : root.child("sheets").children("sheet")) {
        if (index++ == activeTab) {
            sheetId = attributeText(sheet, "r:id");
            break;
        }
    }
    // Reached with an empty id when activeTab lies beyond the last sheet; error stays empty, so
    // this is not a failure.
    if (sheetId.isEmpty()) return parts;  // no such sheet
    parts.sheet = findRelationshipTarget(package, parts.workbook, sheetId).value_or(QString());
    if (parts.sheet.isEmpty()) return parts;
    XmlDocument sheet;
    if (!package.readXml(parts.sheet, sheet, &parts.error)) return parts;
    const QString drawingId = attributeText(sheet.rootElement().raw().child("drawing"), "r:id");
    if (!drawingId.isEmpty()) parts.drawing = findRelationshipTarget(package, parts.sheet, drawingId).value_or(QString());
    return parts;
}

std::optional<QString> excelTextBoxText(pugi::xml_node anchor) {
    const pugi::xml_node shape = anchor.child("xdr:sp");
    if (!shape) return std::nullopt;
    const pugi::xml_node textBody = shape.child("xdr:txBody");
    const bool textBox = shape.child("xdr:nvSpPr").child("xdr:cNvSpPr").attribute("txBox").as_bool();
    // Either sign is enough: a shape flagged as a text box may lack a body, and a shape with a
    // body may lack the flag.
    if (!textBox && !textBody) return std::nullopt;
    QString text = paragraphsText(textBody, "p", QStringLiteral("\n"));
    // The trim is needed because an empty box still yields "\n" from its empty paragraph, which
    // isEmpty() alone would take for text.
    if (text.trimmed().isEmpty()) text = attributeText(shape.child("xdr:nvSpPr").child("xdr:cNvPr"), "descr");
    return text;
}

TemplateFrameList listExcelTextFrames(const OfficePackage& package) {
    const ExcelSheetParts parts = findActiveExcelSheet(package);
    if (!parts.error.isEmpty()) return failure(parts.error);
    TemplateFrameList list;
    if (parts.drawing.isEmpty()) return list;  // no sheet or no drawing: no frames
    XmlDocument drawing;
    QString error;
    if (!package.readXml(parts.drawing, drawing, &error)) return failure(error);
    // Every child of the drawing is tried, whatever its anchor type; those without a text box give
    // nothing and are passed over.
    for (pugi::xml_node anchor : drawing.rootElement().raw().children()) {
        const auto text = excelTextBoxText(anchor);
        if (!text) continue;
        TemplateFrame found;
        found.text = *text;
        const pugi::xml_node shape = anchor.child("xdr:sp");
        const pugi::xml_node extent = shape.child("xdr:spPr").child("a:xfrm").child("a:ext");
        // The shape's own extent is preferred. The anchor's xdr:ext is the substitute, and an
        // anchor tied to two cells has none, so with neither present both sizes are 0.
        const pugi::xml_node size = extent ? extent : anchor.child("xdr:ext");
        found.widthEmu = size.attribute("cx").as_double();
        found.heightEmu = size.attribute("cy").as_double();
        list.frames.push_back(found);
    }
    return list;
}

TemplateFrameList readTemplateFrames(const QString& path, TemplateKind kind, OfficeConverter& converter) {
    const QFileInfo info(path);
    if (!info.isFile()) return failure(QStringLiteral("файл не найден"));
    if (info.size() > kMaxTemplateBytes) return failure(QStringLiteral("файл слишком велик"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failure(file.errorString());
    // The limit is applied again here, so a file that grows after the size test still cannot be
    // read beyond it.
    QByteArray bytes = file.read(qMin(file.size(), kMaxTemplateBytes));
    file.close();

    OfficeFormat format = detectOfficeFormat(bytes);
    if (format == OfficeFormat::LegacyBinary) {
        // For a legacy file the kind decides the conversion: Excel goes through Calc to xlsx,
        // while Word and Writer both go through the Writer program, to docx and odt.
        const QString target = kind == TemplateKind::Excel    ? QStringLiteral("xlsx")
                               : kind == TemplateKind::Writer ? QStringLiteral("odt")
                                                              : QStringLiteral("docx");
        const OfficeSuiteProgram program = kind == TemplateKind::Excel ? OfficeSuiteProgram::Calc : OfficeSuiteProgram::Writer;
        const OfficeConversion converted = converter.convert(path, target, program);
        if (!converted.bytes) {
            // LibreOffice's own English words stay out of the message.
            TemplateFrameList list = failure(converted.converterMissing
                                                 ? converted.error
                                                 : officeFailureText(path, converted.error, program).message);
            // Both texts chosen above are complete messages, so the flag tells the caller not to
            // put them after the template's name.
            list.errorIsWholeMessage = true;
            return list;
        }
        bytes = *converted.bytes;
        // The format must be detected anew from the converted bytes; the old value, LegacyBinary,
        // would be refused by the next test.
        format = detectOfficeFormat(bytes);
    }
    if (format != OfficeFormat::Odf && format != OfficeFormat::Ooxml) {
        return failure(QStringLiteral("файл повреждён или не является документом Word, Writer или Excel"));
    }
    OfficePackage package;
    QString error;
    if (!package.openBytes(bytes, &error)) return failure(error);
    if (format == OfficeFormat::Odf) return listOdfTextFrames(package);
    // From here the package, not kind, picks the reader, so a workbook under a Word template's
    // name is still read as Excel. The empty fallback lets an unresolved main part fall through to
    // the hasPart test; whatever is not a workbook is read as Word.
    const QString main = mainPartOf(package, QString());
    if (main.endsWith(QLatin1String("workbook.xml")) || package.hasPart(QStringLiteral("xl/workbook.xml"))) {
        return listExcelTextFrames(package);
    }
    return listWordTextFrames(package);
}

}  // namespace veredan
