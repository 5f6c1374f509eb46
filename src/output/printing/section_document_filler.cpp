/*
 * Turns a Writer or Word template into a finished document held in memory. The main XML part is
 * parsed once and its bookmarks are looked up by name in the section's content: a value's name
 * gets text put in after the mark, a table's name gets the mark's row copied for each data row. A
 * picture, if given, then takes the place of the drawing frame. These steps edit one shared tree,
 * so it is printed back to bytes only at the end, while the package is written out part by part.
 * The ODF and Word helpers come in pairs with matching roles, chosen by one flag. A failure to
 * read or write the package ends in an error without bytes, while a picture that cannot be placed
 * is reported apart and the document is still made.
 */
#include "output/printing/section_document_filler.h"

#include "output/printing/office_parts.h"
#include "output/printing/table_column_removal.h"
#include "output/templates/template_frames.h"
#include "platform/office/office_package.h"
#include "platform/office/xml_namespaces.h"
#include "platform/xml/xml_document.h"

#include <cstring>

#include <functional>
#include <vector>

namespace veredan {
namespace {

// Both factors agree on the inch: 2540 hundredths of a millimetre times 360, and 72 points times
// 12700, each give 914400 EMU.
constexpr double kEmuPerHundredthMm = 360.0;
constexpr double kEmuPerPoint = 12700.0;

// CR LF has to be folded first: if a lone CR were replaced before it, "a\r\nb" would become three
// lines instead of two. An empty text still gives one empty line, so callers see at least one
// entry.
QStringList textLines(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .split(QLatin1Char('\n'));
}

// The matches are gathered into a list before anything is done with them, so a caller can insert
// and remove nodes while looping over the result. The node `top` itself is not tested.
std::vector<pugi::xml_node> elementsNamed(pugi::xml_node top, const std::function<bool(pugi::xml_node)>& accept) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node = top.first_child(); node; node = nextXmlNodeInSubtree(node, top)) {
        if (node.type() == pugi::node_element && accept(node)) found.push_back(node);
    }
    return found;
}

// The search starts at the parent, so a node is not its own ancestor, and the nearest match wins.
// Without a match the result is a null node, which callers test before use or rule out beforehand.
pugi::xml_node ancestorNamed(pugi::xml_node node, const char* name) {
    for (node = node.parent(); node; node = node.parent()) {
        if (hasQualifiedName(node, name)) return node;
    }
    return {};
}

// Text pieces are joined with nothing between them, so a frame title that the editor split over
// several runs or spans still reads as one word.
QString textOf(pugi::xml_node top) {
    QString text;
    for (pugi::xml_node node = top.first_child(); node; node = nextXmlNodeInSubtree(node, top)) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += xmlTextFromUtf8(node.value());
    }
    return text;
}

// Rounded to a whole number and written without an exponent, as EMU values in the drawing markup
// are integers.
QString number(double value) { return QString::number(value, 'f', 0); }

// ---- ODF -------------------------------------------------------------------

// Text after `after` inside its parent, lines split by text:line-break.
void insertOdfText(pugi::xml_node parent, pugi::xml_node after, const QString& text) {
    // `after` moves on to each node just inserted, which keeps the pieces in reading order.
    // "A\r\n\r\nB" becomes A, a break, a break, B. With a null `after` the first node is appended
    // to the parent.
    const QStringList lines = textLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            after = after ? parent.insert_child_after("text:line-break", after) : parent.append_child("text:line-break");
        }
        // An empty line adds no text node; the break put in before it already stands for it.
        if (lines[i].isEmpty()) continue;
        pugi::xml_node piece = after ? parent.insert_child_after(pugi::node_pcdata, after)
                                     : parent.append_child(pugi::node_pcdata);
        piece.set_value(lines[i].toUtf8().constData());
        after = piece;
    }
}

// The cell's first paragraph is emptied and reused rather than replaced, so its attributes, the
// paragraph style among them, carry over to the printed value.
void setOdfCellText(pugi::xml_node cell, const QString& text) {
    pugi::xml_node paragraph = cell.child("text:p");
    if (!paragraph) paragraph = cell.append_child("text:p");
    while (paragraph.first_child()) paragraph.remove_child(paragraph.first_child());
    insertOdfText(paragraph, {}, text);
}

// The end of a range bookmark is not matched. It repeats the name of its start, so matching it too
// would put the same value in twice.
bool isOdfMark(pugi::xml_node node) { return hasQualifiedName(node, "text:bookmark") || hasQualifiedName(node, "text:bookmark-start"); }

// Counts cell elements that are direct children of the row. Cells of a nested table are left out,
// and an ODF cell with a repeat count still counts as one.
qsizetype cellCount(pugi::xml_node row, const char* cellName) {
    qsizetype cells = 0;
    for (pugi::xml_node cell = row.child(cellName); cell; cell = cell.next_sibling(cellName)) ++cells;
    return cells;
}

// The template's row serves as the pattern: it is copied once per data row and then removed. The
// format's differences come in through the cell's element name and the two callbacks, so the same
// steps serve ODF and Word.
void fillRows(pugi::xml_node row, const std::vector<QStringList>& rows, const char* cellName,
              const std::function<bool(pugi::xml_node)>& isMark, const std::function<void(pugi::xml_node, const QString&)>& setText) {
    // Without data the pattern row stays in the document as it was, so the table keeps a blank
    // line under its headers.
    if (rows.empty()) return;
    for (const QStringList& cells : rows) {
        // Inserting ahead of the pattern puts the copies in the order of the data, and the pattern
        // stays last until it is removed.
        pugi::xml_node copy = row.parent().insert_copy_before(row, row);
        // Bookmark names have to be unique in a document, so the copies must not carry the mark
        // along.
        for (pugi::xml_node mark : elementsNamed(copy, isMark)) mark.parent().remove_child(mark);
        // Cell k takes grid column k (0 the row number); a row without a
        // number column starts at grid column 1, so headers and values agree.
        qsizetype k = cells.size() > cellCount(copy, cellName) ? 1 : 0;
        // With the data row {"1", "A", "B"}, a template row of three cells takes all three from k
        // = 0, while one of two cells starts at k = 1 and takes "A" and "B". When either side runs
        // out the loop ends, and template cells left over keep their content.
        for (pugi::xml_node cell = copy.child(cellName); cell && k < cells.size(); cell = cell.next_sibling(cellName)) {
            setText(cell, cells[k++]);
        }
    }
    // The pattern goes only after the last copy is made, since each copy is taken from it.
    row.parent().remove_child(row);
}

// Two decimals of a millimetre are exactly the unit of the argument, so 2550 becomes "25.50mm"
// with nothing rounded away but fractions of a hundredth.
QString odfLength(double hundredthsMm) { return QString::number(hundredthsMm / 100.0, 'f', 2) + QStringLiteral("mm"); }

// The automatic style of the picture's frame: the drawing frame's own style
// (its anchoring and position kept) without the frame's border, padding and
// fill, and with the text kept above and below the picture, never beside or
// under it, so that the picture keeps the room the frame reserved.
void addOdfPictureStyle(pugi::xml_node root, pugi::xml_node frame, const char* name, const QString& spaceAbove,
                        const QString& spaceBelow) {
    // Picks up the automatic styles of the content part. When the section is missing it is created
    // ahead of the body, where the ODF schema expects it.
    pugi::xml_node styles = root.child("office:automatic-styles");
    if (!styles) styles = root.insert_child_before("office:automatic-styles", root.child("office:body"));
    const char* frameStyle = frame.attribute("draw:style-name").value();
    pugi::xml_node own;
    // Only automatic styles are searched. A frame whose style is a common one finds no match here,
    // and that style becomes the parent of the new one below.
    for (pugi::xml_node style : styles.children("style:style")) {
        if (*frameStyle && std::strcmp(style.attribute("style:name").value(), frameStyle) == 0) own = style;
    }
    // The style is copied, not edited in place, because other frames of the template may use the
    // same one and must keep their borders and wrapping.
    pugi::xml_node style = own ? styles.append_copy(own) : styles.append_child("style:style");
    if (!own) {
        style.append_attribute("style:family") = "graphic";
        if (*frameStyle) style.append_attribute("style:parent-style-name") = frameStyle;
    }
    if (!style.attribute("style:name")) style.append_attribute("style:name");
    style.attribute("style:name").set_value(name);
    pugi::xml_node properties = style.child("style:graphic-properties");
    if (!properties) properties = style.append_child("style:graphic-properties");
    // These attributes are removed before the new values are appended. Appending adds an attribute
    // without looking for one of that name, and an element with the same attribute twice is not
    // well-formed XML.
    for (const char* dropped : {"fo:border", "fo:border-top", "fo:border-bottom", "fo:border-left", "fo:border-right",
                                "fo:padding", "fo:padding-top", "fo:padding-bottom", "fo:padding-left",
                                "fo:padding-right", "fo:background-color", "style:shadow", "style:wrap",
                                "style:run-through", "draw:fill", "draw:stroke", "fo:margin", "fo:margin-top",
                                "fo:margin-bottom"}) {
        properties.remove_attribute(dropped);
    }
    properties.append_attribute("fo:border") = "none";
    properties.append_attribute("fo:padding") = "0cm";
    properties.append_attribute("draw:stroke") = "none";
    properties.append_attribute("draw:fill") = "none";
    properties.append_attribute("style:wrap") = "none";  // text above and below only
    properties.append_attribute("style:run-through") = "foreground";
    // The room of the frame above and below the centred picture stays free.
    properties.append_attribute("fo:margin-top") = spaceAbove.toUtf8().constData();
    properties.append_attribute("fo:margin-bottom") = spaceBelow.toUtf8().constData();
    // Without a position of their own, svg:x and svg:y count from the anchor.
    if (!properties.attribute("style:horizontal-pos")) {
        properties.append_attribute("style:horizontal-pos") = "from-left";
    }
    if (!properties.attribute("style:vertical-pos")) properties.append_attribute("style:vertical-pos") = "from-top";
}

// Replaces the drawing frame by a frame that holds the image. Both refusals come before the first
// change to the tree, so after a false result the template's frame is still in place.
bool placeOdfPicture(pugi::xml_node root, const FramePicture& picture, QString& problem) {
    pugi::xml_node frame;
    // The first frame with a text box of its own and the expected text is taken; later ones with
    // the same text stay untouched.
    for (pugi::xml_node candidate : elementsNamed(root, [](pugi::xml_node n) { return hasQualifiedName(n, "draw:frame"); })) {
        if (candidate.child("draw:text-box") && isDrawingFrameText(textOf(candidate))) {
            frame = candidate;
            break;
        }
    }
    if (!frame) {
        problem = QStringLiteral("В шаблоне нет рамки \"Чертеж\".");
        return false;
    }
    // The attribute's length goes through EMU to hundredths of a millimetre, the unit odfLength()
    // writes: "1cm" is 360000 EMU, which gives 1000.
    const auto length = [&](const char* name) {
        return odfLengthToEmu(xmlTextFromUtf8(frame.attribute(name).value())) / kEmuPerHundredthMm;
    };
    const FrameRect box{length("svg:x"), length("svg:y"), length("svg:width"), length("svg:height")};
    // The fit divides by the frame's width and height, so a frame without size has to be refused
    // before it.
    if (box.width <= 0 || box.height <= 0) {
        problem = QStringLiteral("Размеры рамки должны быть больше 0.");
        return false;
    }
    // The picture's size is in pixels and the frame's in hundredths of a millimetre. That is fine
    // here because only the picture's proportions enter the result.
    const FrameRect fitted = fitPictureIntoFrame(box, picture.width, picture.height);
    const char* const styleName = "VeredanDrawingPicture";
    // The height the picture leaves free is handed over as margins. For a frame at 1000 with
    // height 6000 and a fitted height of 4000, the top is 2000, so 1000 stays free above and 1000
    // + 6000 - 2000 - 4000 = 1000 below.
    addOdfPictureStyle(root, frame, styleName, odfLength(fitted.top - box.top),
                       odfLength(box.top + box.height - fitted.top - fitted.height));

    // The picture's frame stands where the drawing frame stood, with its
    // anchor; only the name, style, place, size and content are its own.
    pugi::xml_node image = frame.parent().insert_child_before("draw:frame", frame);
    // Attributes such as the anchor type are taken over. The skipped ones are set anew below,
    // where a copy would double them, or are minimum sizes that belong to a growing text box.
    for (pugi::xml_attribute attribute : frame.attributes()) {
        const char* name = attribute.name();
        if (std::strcmp(name, "draw:name") == 0 || std::strcmp(name, "draw:style-name") == 0 ||
            std::strncmp(name, "svg:", 4) == 0 || std::strncmp(name, "fo:min-", 7) == 0) {
            continue;
        }
        image.append_copy(attribute);
    }
    image.prepend_attribute("draw:style-name") = styleName;
    image.prepend_attribute("draw:name") = "Чертеж рисунок";
    image.append_attribute("svg:x") = odfLength(fitted.left).toUtf8().constData();
    image.append_attribute("svg:y") = odfLength(fitted.top).toUtf8().constData();
    image.append_attribute("svg:width") = odfLength(fitted.width).toUtf8().constData();
    image.append_attribute("svg:height") = odfLength(fitted.height).toUtf8().constData();
    pugi::xml_node link = image.append_child("draw:image");
    // The reference must match the part name under which fillSectionDocument() stores the
    // picture's bytes, or the frame shows no image.
    const QString target = QStringLiteral("Pictures/%1.%2").arg(QLatin1String(kDrawingPictureName), picture.extension);
    link.append_attribute("xlink:href") = target.toUtf8().constData();
    link.append_attribute("xlink:type") = "simple";
    link.append_attribute("xlink:show") = "embed";
    link.append_attribute("xlink:actuate") = "onLoad";
    // The old frame goes last, as it was both the insertion point and the source of the copied
    // attributes.
    frame.parent().remove_child(frame);
    return true;
}

// ---- WordprocessingML ------------------------------------------------------

void appendWordRun(pugi::xml_node paragraph, pugi::xml_node after, const QString& text) {
    // The new run has no properties of its own, so the text takes the formatting of the
    // paragraph's style. For a value it goes straight after the bookmark's start; for a cleared
    // table cell `after` is null and the run is appended.
    pugi::xml_node run = after ? paragraph.insert_child_after("w:r", after) : paragraph.append_child("w:r");
    const QStringList lines = textLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) run.append_child("w:br");
        // Each line gets its own text element, even an empty one. Without xml:space="preserve"
        // Word drops spaces at the ends of the text.
        pugi::xml_node piece = run.append_child("w:t");
        piece.append_attribute("xml:space") = "preserve";
        piece.text().set(lines[i].toUtf8().constData());
    }
}

// Clears the cell's first paragraph but keeps w:pPr, which holds alignment, spacing and style, so
// the printed value looks as the template's cell was laid out.
void setWordCellText(pugi::xml_node cell, const QString& text) {
    pugi::xml_node paragraph = cell.child("w:p");
    if (!paragraph) paragraph = cell.append_child("w:p");
    for (pugi::xml_node child = paragraph.first_child(); child;) {
        // The next sibling is read before the child may be removed, since a removed node can no
        // longer lead on to it.
        pugi::xml_node next = child.next_sibling();
        if (!hasQualifiedName(child, "w:pPr")) paragraph.remove_child(child);
        child = next;
    }
    appendWordRun(paragraph, {}, text);
}

// Both ends are matched because they are paired by w:id; a copied row should carry neither half.
bool isWordMark(pugi::xml_node node) { return hasQualifiedName(node, "w:bookmarkStart") || hasQualifiedName(node, "w:bookmarkEnd"); }


// Overwrites an attribute that is there and adds one that is not, so a copied element does not end
// up with the same attribute twice.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(value);
}

// The frame's place along one axis moved by delta EMU, when it is an offset
// (an aligned place stays aligned).
void moveWordPosition(pugi::xml_node position, double delta) {
    pugi::xml_node offset = position.child("wp:posOffset");
    if (offset) offset.text().set(number(offset.text().as_double() + delta).toUtf8().constData());
}

// Replaces the drawing frame's run by one with the picture. The frame search, the size check and
// the parsing of the new markup all come before the first edit, so a false result leaves the
// document's tree as it was.
bool placeWordPicture(pugi::xml_node root, const FramePicture& picture, const QString& relationshipId, QString& problem) {
    pugi::xml_node anchor;
    for (pugi::xml_node candidate : elementsNamed(root, [](pugi::xml_node n) { return hasQualifiedName(n, "wp:anchor"); })) {
        // The fallback branch holds a second rendering of the same shape for older readers. It
        // goes together with the run further down, so it must not be chosen as the frame.
        if (ancestorNamed(candidate, "mc:Fallback")) continue;
        const auto boxes = elementsNamed(candidate, [](pugi::xml_node n) { return hasQualifiedName(n, "wps:txbx"); });
        if (!boxes.empty() && isDrawingFrameText(textOf(boxes.front()))) {
            anchor = candidate;
            break;
        }
    }
    if (!anchor) {
        problem = QStringLiteral("В шаблоне нет рамки \"Чертеж\".");
        return false;
    }
    // A frame placed by alignment has no offset, and its position reads as 0. That does no harm,
    // since below only differences from the box are used, never the absolute place.
    const FrameRect box{anchor.child("wp:positionH").child("wp:posOffset").text().as_double(),
                        anchor.child("wp:positionV").child("wp:posOffset").text().as_double(),
                        anchor.child("wp:extent").attribute("cx").as_double(),
                        anchor.child("wp:extent").attribute("cy").as_double()};
    if (box.width <= 0 || box.height <= 0) {
        problem = QStringLiteral("Размеры рамки должны быть больше 0.");
        return false;
    }
    const FrameRect fitted = fitPictureInPoints(box, picture.width, picture.height);
    // The fragment declares the a, pic and r prefixes itself, so it does not depend on what the
    // template's root declares. Arguments go in by placeholder number, not by place in the text:
    // the size is %1 and %2 although the name, %3, comes earlier.
    const QString graphicXml = QStringLiteral(
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"%3\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%4\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>")
                                  .arg(number(fitted.width), number(fitted.height),
                                       QStringLiteral("%1.%2").arg(QLatin1String(kDrawingPictureName), picture.extension),
                                       relationshipId);
    const QByteArray utf8 = graphicXml.toUtf8();
    pugi::xml_document graphic;
    if (!graphic.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8)) {
        problem = QStringLiteral("Не удалось вставить изображение.");
        return false;
    }

    // The frame's run (with its alternate content) gives way to a run with the
    // picture, anchored as the frame was: same place and anchor paragraph, in
    // front of the text, which keeps to the room above and below it.
    pugi::xml_node run = ancestorNamed(anchor, "w:r");
    // The run found here encloses the frame's alternate content, so replacing it takes out the
    // shape and its fallback in one step.
    pugi::xml_node paragraph = run.parent();
    pugi::xml_node pictureRun = paragraph.insert_child_before("w:r", run);
    // The whole anchor is copied and then adjusted, which keeps settings such as what the position
    // is measured from. Its text box comes along too and is swapped for the picture near the end.
    pugi::xml_node placed = pictureRun.append_child("w:drawing").append_copy(anchor);
    setAttribute(placed, "behindDoc", "0");
    // The room of the frame above and below the centred picture stays free.
    setAttribute(placed, "distT", number(fitted.top - box.top).toUtf8().constData());
    setAttribute(placed, "distB", number(box.top + box.height - fitted.top - fitted.height).toUtf8().constData());
    moveWordPosition(placed.child("wp:positionH"), fitted.left - box.left);
    moveWordPosition(placed.child("wp:positionV"), fitted.top - box.top);
    // The extent and both its attributes are known to exist here: without them the size would have
    // read as 0 and been refused above.
    placed.child("wp:extent").attribute("cx").set_value(number(fitted.width).toUtf8().constData());
    placed.child("wp:extent").attribute("cy").set_value(number(fitted.height).toUtf8().constData());
    pugi::xml_node wrap;
    for (pugi::xml_node child = placed.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        // The first wrap element of whatever kind gives its place to the top-and-bottom one, and
        // further ones are dropped. The new element stands before `child`, and `next` was read
        // earlier, so the loop does not meet it.
        if (std::strncmp(child.name(), "wp:wrap", 7) == 0) {
            if (!wrap) wrap = placed.insert_child_before("wp:wrapTopAndBottom", child);
            placed.remove_child(child);
        }
        child = next;
    }
    // A frame without a wrap element gets one directly after the effect extent, or after the
    // extent when there is none, because the schema fixes the order of an anchor's children.
    if (!wrap) placed.insert_child_after("wp:wrapTopAndBottom", placed.child("wp:effectExtent")
                                                                     ? placed.child("wp:effectExtent")
                                                                     : placed.child("wp:extent"));
    if (pugi::xml_node properties = placed.child("wp:docPr")) {
        setAttribute(properties, "name", "Чертеж рисунок");
        setAttribute(properties, "id", "4001");
    }
    if (pugi::xml_node lock = placed.child("wp:cNvGraphicFramePr")) {
        while (lock.first_child()) lock.remove_child(lock.first_child());
    }
    // The copied text box goes and the parsed picture markup comes in its place.
    placed.remove_child("a:graphic");
    placed.append_copy(graphic.first_child());
    paragraph.remove_child(run);
    return true;
}

// ---- Package parts ---------------------------------------------------------

bool loadPart(const OfficePackage& package, const QString& name, XmlDocument& document, FilledDocument& out) {
    // The reader's message goes through a local string, so the result's error is touched only when
    // reading fails.
    QString error;
    if (package.readXml(name, document, &error)) return true;
    out.error = error;
    return false;
}

}  // namespace

// Compares height-to-width ratios to find the side that limits the picture. In a 200 x 100 frame a
// 100 x 100 picture (0.5 < 1) becomes 100 x 100 with 50 free on the left, and a 400 x 100 one
// becomes 200 x 50 with 25 free above. Equal ratios fill the frame. The widths and heights divided
// by must not be 0, which callers check for the frame.
FrameRect fitPictureIntoFrame(const FrameRect& frame, double pictureWidth, double pictureHeight) {
    FrameRect fitted;
    if (frame.height / frame.width < pictureHeight / pictureWidth) {
        fitted.height = frame.height;
        fitted.width = fitted.height * pictureWidth / pictureHeight;
        fitted.top = frame.top;
        fitted.left = frame.left + (frame.width - fitted.width) / 2;
    } else {
        fitted.width = frame.width;
        fitted.height = fitted.width * pictureHeight / pictureWidth;
        fitted.left = frame.left;
        fitted.top = frame.top + (frame.height - fitted.height) / 2;
    }
    return fitted;
}

// Last step of both fillers. `out` comes in by value and is returned, so a picture problem noted
// earlier survives next to the bytes or the error.
FilledDocument packedDocument(const OfficePackageWriter& writer, FilledDocument out) {
    QString error;
    auto bytes = writer.toBytes(&error);
    if (!bytes) {
        out.error = error;
        return out;
    }
    out.bytes = *bytes;
    return out;
}

// The inputs are rounded to single precision, 914400 EMU becoming 72 points, while the fit itself
// is calculated in double. Keep the casts: without them the last digits of place and size can
// differ.
FrameRect fitPictureInPoints(const FrameRect& emuFrame, double pictureWidth, double pictureHeight) {
    const FrameRect points = fitPictureIntoFrame(
        {float(emuFrame.left / kEmuPerPoint), float(emuFrame.top / kEmuPerPoint), float(emuFrame.width / kEmuPerPoint),
         float(emuFrame.height / kEmuPerPoint)},
        float(pictureWidth), float(pictureHeight));
    return {points.left * kEmuPerPoint, points.top * kEmuPerPoint, points.width * kEmuPerPoint,
            points.height * kEmuPerPoint};
}

FilledDocument fillSectionDocument(const OfficePackage& templatePackage, const SectionContent& content,
                                   const std::optional<FramePicture>& picture) {
    FilledDocument out;
    const bool odf = templatePackage.format() == OfficeFormat::Odf;
    if (!odf && !templatePackage.hasPart(QStringLiteral("word/document.xml"))) {
        out.error = QStringLiteral("Шаблон не является документом Word или Writer.");
        return out;
    }
    const QString mainPart = odf ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
    XmlDocument main;
    if (!loadPart(templatePackage, mainPart, main, out)) return out;
    pugi::xml_node root = main.rootElement().raw();

    // In Word only the start is looked up, as the end carries an id but no name.
    const auto isMark = odf ? std::function<bool(pugi::xml_node)>(isOdfMark)
                            : std::function<bool(pugi::xml_node)>([](pugi::xml_node n) { return hasQualifiedName(n, "w:bookmarkStart"); });
    for (pugi::xml_node mark : elementsNamed(root, isMark)) {
        const QString name = xmlTextFromUtf8(mark.attribute(odf ? "text:name" : "w:name").value());
        // A name found among the values is not looked up among the tables, and a mark known to
        // neither is left as the template has it.
        if (const auto value = content.values.find(name); value != content.values.end()) {
            if (odf) {
                insertOdfText(mark.parent(), mark, *value);
            } else {
                appendWordRun(mark.parent(), mark, *value);
            }
        } else if (const auto table = content.tables.find(name); table != content.tables.end()) {
            pugi::xml_node row = ancestorNamed(mark, odf ? "table:table-row" : "w:tr");
            // A table mark that stands outside a table row has nothing to repeat and is passed
            // over.
            if (!row) continue;
            const char* cellName = odf ? "table:table-cell" : "w:tc";
            std::vector<QStringList> narrowed;
            const std::vector<QStringList>* rows = &*table;
            // Translates the data cell into the template's column. With rows of 4 cells and cell 1
            // left out, a template row of 3 cells lacks the number, so its column 0 goes; with 4
            // cells it is column 1. An empty table has no row to measure and is treated as lacking
            // the number cell.
            if (const auto leftOut = content.leftOutCells.find(name); leftOut != content.leftOutCells.end()) {
                // The template's row may lack the row number's cell (see fillRows).
                const int templateColumn = *leftOut - (table->empty() || table->front().size() > cellCount(row, cellName) ? 1 : 0);
                const pugi::xml_node tableNode = ancestorNamed(row, odf ? "table:table" : "w:tbl");
                // The data is narrowed only when the column really went from the template.
                // Otherwise values and headers would be one column apart, so the full rows are
                // printed instead.
                if (odf ? removeOdfTableColumn(root, tableNode, templateColumn) : removeWordTableColumn(tableNode, templateColumn)) {
                    narrowed = rowsWithoutCell(*table, *leftOut);
                    rows = &narrowed;
                }
            }
            if (odf) {
                fillRows(row, *rows, cellName, isOdfMark, setOdfCellText);
            } else {
                fillRows(row, *rows, cellName, isWordMark, setWordCellText);
            }
        }
    }

    // The folder fits the links written elsewhere: the ODF frame names this path in full, and
    // Word's relationship names it relative to the word folder.
    const QString picturePart =
        picture ? (odf ? QStringLiteral("Pictures/%1.%2") : QStringLiteral("word/media/%1.%2"))
                      .arg(QLatin1String(kDrawingPictureName), picture->extension)
                : QString();
    const QString relationshipId = QStringLiteral("rIdVeredanDrawing");
    bool placed = false;
    // A picture that cannot be placed does not stop the printing: the reason is kept in
    // pictureProblem and the document goes out with the template's frame.
    if (picture) {
        placed = odf ? placeOdfPicture(root, *picture, out.pictureProblem)
                     : placeWordPicture(root, *picture, relationshipId, out.pictureProblem);
    }
    // Every prefix the filled part uses is declared (the picture's xlink:href
    // in a template that never needed xlink), or the application drops it.
    declareUsedXmlPrefixes(root);

    OfficePackageWriter writer;
    for (const QString& name : templatePackage.partNames()) {
        if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
        QString error;
        // Word's relationships part is held back here and written after the loop with the image
        // added, as copying it too would put two parts of one name into the package.
        if (placed && !odf && name == relationshipsPartOf(mainPart)) continue;  // rewritten below
        if (name == mainPart) {
            // Raw format adds no indentation, which inside paragraphs could turn into visible
            // spaces.
            writer.addPart(name, printedXmlBytes(main.documentNode(), pugi::format_raw));
            continue;
        }
        auto bytes = templatePackage.readPart(name, &error);
        if (!bytes) {
            out.error = error;
            return out;
        }
        if (name == QLatin1String("mimetype") || name == QLatin1String("[Content_Types].xml") ||
            name == QLatin1String("META-INF/manifest.xml")) {
            *bytes = documentContentType(*bytes);
        }
        // An ODF package lists its files in the manifest, so the new picture needs an entry there
        // with its media type.
        if (placed && name == QLatin1String("META-INF/manifest.xml")) {
            const QByteArray entry = QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"%2\"/>")
                                         .arg(picturePart, imageMediaType(picture->extension))
                                         .toUtf8();
            bytes->replace("</manifest:manifest>", entry + "</manifest:manifest>");
        }
        if (placed && name == QLatin1String("[Content_Types].xml")) {
            *bytes = withImageContentType(*bytes, picture->extension);
        }
        writer.addPart(name, *bytes);
    }
    if (placed) {
        writer.addPart(picturePart, picture->bytes);
        if (!odf) {
            // The id is the one the picture's markup embeds. The target is relative to the main
            // part, so "media/..." leads to word/media.
            writer.addPart(relationshipsPartOf(mainPart),
                           relationshipsWithImage(templatePackage, mainPart, relationshipId,
                                                  QStringLiteral("media/%1.%2").arg(QLatin1String(kDrawingPictureName), picture->extension)));
        }
    }
    return packedDocument(writer, std::move(out));
}

}  // namespace veredan
