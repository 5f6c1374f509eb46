// Build tool for the print templates shipped with the program.
//
//   template_tool generate <folder>        writes the XML parts of every shipped
//                                          template into <folder>/<template name>/
//   template_tool pack <parts folder> <file>
//                                          zips one template's parts into <file>
//
// The parts live in the source tree as indented XML so they can be read and
// reviewed; the build packs them into the templates folder of the shipped
// defaults. "generate" is run by hand when the field definition changes.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/mixed_scripts.h"
#include "document/document_definition.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_package.h"
#include "platform/xml/xml_document.h"

using namespace veredan;

namespace {

// Text and double-quoted attributes both pass through here: ampersand, angle brackets and the
// double quote become entities that XML also predefines. Call it once on plain text; finished XML
// passed through it would print its own markup, and escaping twice would print the entities.
QString esc(const QString& text) { return text.toHtmlEscaped(); }

// A caption as the printed page shows it: a word typed with a Latin
// look-alike letter among Cyrillic ones is spelt in Cyrillic throughout.
QString printedCaption(const QString& caption) { return withCyrillicLookalikes(caption); }

// A drawing sheet of the Excel templates: its paper (landscape) and the
// frame that takes the drawing. A2 has its paper code; A1 has none, so its
// sheet gives the paper's size.
struct Paper {
    // Appended to the section kind's key to name the Excel template's folder in generate(), so the
    // names must differ between papers or one sheet would overwrite the other.
    QString name;
    // Millimetres, as is the height; excelDrawing() turns both into EMU. The width has to stay
    // within the landscape sheet less its margins of 0.4 inch: on the larger paper 841 − 2 × 10.16
    // leaves about 820 mm for a frame of 760.
    double frameWidthMm;
    // This height also decides how many rows excelSheet() reserves. Title row, frame and the gaps
    // above and below it must fit one page: for 540 mm that is 10.6 + 544, about 555 mm, of the
    // 574 mm left between the margins.
    double frameHeightMm;
    // Goes into the worksheet unescaped, so it must be ready XML attributes with their quotes.
    QString pageSetup;  // the attributes of <pageSetup>
};

// generate() writes one Excel template per entry for each section kind that has a drawing, so a
// further paper size needs just a line here. Sizes given in millimetres are those of the upright
// sheet, which the orientation then turns.
const Paper kDrawingPapers[] = {
    {QStringLiteral("А1"), 760, 540, QStringLiteral("paperHeight=\"841mm\" paperWidth=\"594mm\" orientation=\"landscape\"")},
    {QStringLiteral("А2"), 520, 380, QStringLiteral("paperSize=\"66\" orientation=\"landscape\"")},
};

// The sheet's first page holds the title row and the drawing frame below
// it; the rows under the frame are high enough to keep the frame's room, so
// that the captions and tables start below the drawing, never under it.
constexpr double kTitleRowPoints = 30;
// Left twice, above and below the frame: excelDrawing() starts the frame this far under the title
// row, and excelSheet() adds two gaps to the height it reserves. Change one use without the other
// and the frame runs into the rows beneath.
constexpr double kFrameGapMm = 2;
// The reserved height is divided so that no single row exceeds this. A value above Excel's own
// limit would have the rows cut down and the captions would move up under the drawing.
constexpr double kMaxRowPoints = 400;  // Excel allows rows up to 409 points
// A point is 1/72 inch and an inch 25.4 mm, so a millimetre is about 2.835 points. Row heights are
// in points, the frame in millimetres.
constexpr double kPointsPerMm = 72 / 25.4;
// An inch is 914400 EMU, the unit of DrawingML positions; divided by 25.4 that gives 36000 per
// millimetre, and divided by 72 it gives the 12700 per point below.
constexpr double kEmuPerMm = 36000;
constexpr double kEmuPerPoint = 12700;

// The width of a text in Times New Roman, in ems: the advance widths of
// its letters (the metrics of the font and of its metric twins), so that
// a column is never narrower than the longest word of its caption or the
// widest value it is made for.
double textEms(const QString& text) {
    // Lowercase letters only, in ems; capitals are estimated further down. The table is static, so
    // it is built at the first call and not again for each word measured.
    static const QHash<QChar, double> cyrillic = {
        {u'а', .444}, {u'б', .509}, {u'в', .472}, {u'г', .410}, {u'д', .509}, {u'е', .444}, {u'ё', .444},
        {u'ж', .691}, {u'з', .395}, {u'и', .535}, {u'й', .535}, {u'к', .486}, {u'л', .499}, {u'м', .633},
        {u'н', .535}, {u'о', .500}, {u'п', .535}, {u'р', .500}, {u'с', .444}, {u'т', .437}, {u'у', .500},
        {u'ф', .648}, {u'х', .500}, {u'ц', .535}, {u'ч', .503}, {u'ш', .770}, {u'щ', .770}, {u'ъ', .517},
        {u'ы', .672}, {u'ь', .456}, {u'э', .429}, {u'ю', .747}, {u'я', .460}};
    double ems = 0;
    for (const QChar c : text) {
        // Digits are all half an em wide in this font, which makes the width of a sample number
        // depend on its length alone: "2205521.27" is 9 × 0.5 + 0.28 = 4.78 ems.
        if (c.isDigit()) {
            ems += .5;
        } else if (cyrillic.contains(c)) {
            ems += cyrillic.value(c);
        } else if (c.isUpper()) {
            // Capitals get one generous width per script instead of a table, with code points from
            // 0x400 taken as Cyrillic. Too large a guess costs some spare width, too small a one
            // could break a word.
            ems += c.unicode() >= 0x400 ? .80 : .72;  // Ж, Ш, Щ, Ю are the widest
        } else if (c.isLetter()) {
            // Reached by lowercase letters missing from the table, such as Latin ones, which count
            // as half an em.
            ems += .5;
        } else if (c == u'(' || c == u')' || c == u'-') {
            ems += .333;
        } else {
            ems += .28;  // points, colons, commas, spaces
        }
    }
    return ems;
}

QString widestWord(const QString& text) {
    // Words are split at spaces only, so a hyphenated word is measured whole. Of "Номер точки" the
    // first word wins with 2.877 ems against 2.461. Equal widths keep the earlier word, and a text
    // without words gives an empty string, which measures 0.
    QString widest;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (textEms(word) > textEms(widest)) widest = word;
    }
    return widest;
}

// The widest value a column is made for: a coordinate has up to 7 digits
// before the point and 2 after, a parcel is designated by its cadastral
// number, other numbers and texts by the caption's words.
QString widestValue(const DocumentDefinition& d, int column) {
    // The column is an index into the definition's parallel column arrays, the same number
    // printedColumnsOf() hands to tableColumns(), not a position within the table. The tests run
    // from particular keys to the general format, and the first that matches decides.
    const QString& key = d.sColumnKeys[column];
    if (key.contains(QStringLiteral("КадНом")) || key.endsWith(QStringLiteral("НомерЗемУч"))) {
        // A sample, not data: 13 digits and 3 colons make 7.34 ems, which at 9 points plus the
        // cell's extra comes to about 74 points.
        return QStringLiteral("50:20:0010203:15");
    }
    if (key == QStringLiteral("ППX") || key == QStringLiteral("ППY")) return QStringLiteral("2205521.27");
    if (key.endsWith(QStringLiteral("НомерТочки"))) return QStringLiteral("н1500");
    if (d.sColumnFormats[column] == QStringLiteral("-1")) return QStringLiteral("99999.99");
    // An empty sample measures 0, so tableColumns() falls back on the caption's longest word.
    return QString();
}

// The printed columns of a table: their captions and each column's width
// in points. Every column first gets the room of the longest word of its
// caption and of its widest value, so neither ever breaks; the rest of the
// table's width goes to the columns as the grid shares its width.
struct TableColumns {
    // In the order of printedColumnsOf() and already spelt by printedCaption(), but not escaped:
    // the table writers do that. Entry i belongs to widths[i].
    QStringList captions;
    // When the minimum widths alone exceed the table's width they are kept as they are, and the
    // sum is then larger than the table.
    std::vector<double> widths;  // points, summing to the table's width
};

// 18 cm, about 510.24 points: the A4 page of 21 cm less margins of 2 and 1 cm. The margins in
// odfStyles() and wordDocument(), the table style in odfContent() and both drawing frames rest on
// the same 18 cm, so they change together.
constexpr double kTableWidthPoints = 18 / 2.54 * 72;
// Must match the table text of both formats, the 9pt styles in odfContent() and the TableText
// style in wordStyles(). With a larger font there, the widths computed here would no longer hold
// the longest word.
constexpr double kTableFontPoints = 9;
// What a cell takes beside its text: padding and border on either side,
// and a reserve for the renderers' rounding.
constexpr double kCellExtraPoints = 2 * 1.5 + 1 + 4;

// Works in two passes. The first gives each column its minimum and sums up minimums and shares;
// the second hands out what is left of the width. With minimums of 50 and 100 points and shares of
// 1 and 3, the spare 360.24 splits into 90.06 and 270.18, giving 140.06 and 370.18.
TableColumns tableColumns(const DocumentDefinition& d, const QString& tableKey) {
    const double tableWidth = kTableWidthPoints;
    TableColumns columns;
    std::vector<double> shares;
    double needed = 0;
    double shareTotal = 0;
    for (const int c : printedColumnsOf(d, tableKey)) {
        const QString caption = printedCaption(d.sColumnCaptions[c]);
        columns.captions << caption;
        // The wider of caption word and sample value sets the minimum. For a caption whose longest
        // word is "Номер" and the sample "н1500" that is 2.877 against 2.535 ems, hence 2.877 × 9
        // + 8, about 33.9 points.
        const double ems = std::max(textEms(widestWord(caption)), textEms(widestValue(d, c)));
        columns.widths.push_back(ems * kTableFontPoints + kCellExtraPoints);
        needed += columns.widths.back();
        bool ok = false;
        const double share = d.sColumnDefaultWidths[c].toDouble(&ok);
        // A default width that is missing, not a number, zero or negative counts as one share.
        // That keeps every share positive, so the division by their total further down is defined
        // for any table that has columns.
        shares.push_back(ok && share > 0 ? share : 1);
        shareTotal += shares.back();
    }
    if (needed > tableWidth) {
        // A message only: the widths stay at their minimums and the template is still written,
        // wider than the text area. The remedy is a shorter caption word or fewer printed columns.
        std::fprintf(stderr, "table %s needs %.0f pt, more than its %.0f pt\n", qPrintable(tableKey), needed, tableWidth);
    }
    // Held at zero when the table is too wide already, as a negative remainder would shrink
    // columns below the minimums just worked out.
    const double spare = std::max(0.0, tableWidth - needed);
    for (size_t i = 0; i < columns.widths.size(); ++i) columns.widths[i] += spare * shares[i] / shareTotal;
    return columns;
}

constexpr double kPointsPerCm = 72 / 2.54;

// A separator's caption heads what follows it on the page, unless what
// follows is a table that is never printed (the drawing's extra lines).
bool isPrintedHeading(const DocumentDefinition& d, int f) {
    // A separator without a caption prints nothing, so it is no heading, and hasOwnCaption() then
    // leaves the caption to the table beneath it.
    if (d.sFieldControlKinds[f] != QStringLiteral("Разделитель") || d.sFieldCaptions[f].isEmpty()) return false;
    // The bound is tested first because the last field of the definition has no successor to look
    // at.
    const bool nextIsTable = f + 1 < d.fieldCount() && d.sFieldControlKinds[f + 1] == QStringLiteral("Таблица");
    return !nextIsTable || isPrintedTableField(d, f + 1);
}

// A table's caption heads it unless the heading just above says the same.
bool hasOwnCaption(const DocumentDefinition& d, int f) {
    // Without this test an empty caption would leave an empty paragraph above the table.
    if (d.sFieldCaptions[f].isEmpty()) return false;
    // Captions are compared as the definition stores them, before printedCaption() respells them.
    // Only the field directly before the table counts, and only if it is printed as a heading; the
    // test for f > 0 keeps the first field from reading in front of the array.
    return !(f > 0 && isPrintedHeading(d, f - 1) && d.sFieldCaptions[f - 1] == d.sFieldCaptions[f]);
}

// ---- Writer (ODF) ---------------------------------------------------------

const char kOdfNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\"";

// The inner part is finished XML and is inserted as it stands, so callers escape plain text first.
// Passing both values to one arg() call fills the markers in a single step, and a percent sign
// inside the text is not taken for a marker.
QString odfParagraph(const QString& style, const QString& inner) {
    return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>").arg(style, inner);
}

// A table whose header row repeats on every page it runs over and whose
// rows are never split between pages.
QString odfTable(const DocumentDefinition& d, const QString& tableKey, QString& columnStyles) {
    // Returns the table's XML and appends its column styles to columnStyles, since ODF keeps these
    // in a different place of the document. odfContent() collects them over all tables and writes
    // them among the automatic styles.
    const TableColumns columns = tableColumns(d, tableKey);
    const QStringList& captions = columns.captions;
    QString xml = QStringLiteral("<table:table table:name=\"%1\" table:style-name=\"Table\">").arg(esc(tableKey));
    for (size_t i = 0; i < columns.widths.size(); ++i) {
        // The table key in front keeps the style names of different tables apart; numbering alone
        // would give the first columns of two tables the same style and so the same width.
        const QString style = QStringLiteral("%1.Column%2").arg(esc(tableKey)).arg(i + 1);
        // The width goes from points to centimetres with three decimals, so 140.06 points become
        // 4.941cm. The number is formatted with a point whatever the locale, as XML lengths
        // require.
        columnStyles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-column\">"
                                       "<style:table-column-properties style:column-width=\"%2cm\"/></style:style>")
                            .arg(style, QString::number(columns.widths[i] / kPointsPerCm, 'f', 3));
        xml += QStringLiteral("<table:table-column table:style-name=\"%1\"/>").arg(style);
    }
    // The header rows element is what makes the captions repeat on each page; a caption row
    // outside it would print once.
    xml += QStringLiteral("<table:table-header-rows><table:table-row table:style-name=\"Row\">");
    for (const QString& caption : captions) {
        xml += QStringLiteral("<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\">") +
               odfParagraph(QStringLiteral("TableHeading"), esc(caption)) + QStringLiteral("</table:table-cell>");
    }
    xml += QStringLiteral("</table:table-row></table:table-header-rows><table:table-row table:style-name=\"Row\">");
    for (int i = 0; i < captions.size(); ++i) {
        // Only the first cell of the body row carries the bookmark, named after the table's key,
        // so one name marks where the table's contents begin. The other cells hold an empty
        // paragraph in the same small style.
        const QString mark = i == 0 ? QStringLiteral("<text:bookmark text:name=\"%1\"/>").arg(esc(tableKey)) : QString();
        xml += QStringLiteral("<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\">") +
               odfParagraph(QStringLiteral("TableContents"), mark) + QStringLiteral("</table:table-cell>");
    }
    return xml + QStringLiteral("</table:table-row></table:table>");
}

// Builds the body first and the document last, because the column styles stand before the body in
// the file but are known only after the tables are made. Fields are taken in definition order: a
// table, a caption with a bookmark, or a subheading; a field that is none of these prints nothing.
QString odfContent(const DocumentDefinition& d, int kind) {
    QString body;
    QString columnStyles;
    body += odfParagraph(QStringLiteral("Title"), QStringLiteral("ГРАДОСТРОИТЕЛЬНЫЙ ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА"));
    body += odfParagraph(QStringLiteral("Heading"), esc(printedCaption(d.sSectionKindTitles[kind])));
    if (d.bGraphicSectionKinds[kind]) {
        // The frame's paragraph does not follow the heading directly: a frame
        // anchored there hides the heading's second line.
        body += QStringLiteral("<text:p text:style-name=\"Standard\"/>");
        body += odfParagraph(QStringLiteral("Standard"),
                             QStringLiteral("<draw:frame draw:name=\"Чертеж\" draw:style-name=\"DrawingFrame\" "
                                            "text:anchor-type=\"paragraph\" svg:width=\"18cm\" svg:height=\"20cm\" "
                                            "draw:z-index=\"0\"><draw:text-box>") +
                                 odfParagraph(QStringLiteral("Standard"), QStringLiteral("Чертеж")) +
                                 QStringLiteral("</draw:text-box></draw:frame>"));
    }
    // The fields of a section kind run from its own first field up to that of the next kind, so
    // the array needs one entry more than there are kinds. Equal entries mean a section without
    // fields.
    for (int f = d.lSectionKindFirstFields[kind]; f < d.lSectionKindFirstFields[kind + 1]; ++f) {
        if (isPrintedTableField(d, f)) {
            if (hasOwnCaption(d, f)) body += odfParagraph(QStringLiteral("Standard"), esc(printedCaption(d.sFieldCaptions[f])));
            body += odfTable(d, d.sFieldKeys[f], columnStyles);
        } else if (isPrintedValueField(d, f)) {
            // The bookmark is an empty point after the caption's blank and outside the italic
            // span, named after the field's key. Text put there stands beside the caption in the
            // paragraph's upright style.
            body += odfParagraph(QStringLiteral("Standard"),
                                 QStringLiteral("<text:span text:style-name=\"Caption\">%1 </text:span>"
                                                "<text:bookmark text:name=\"%2\"/>")
                                     .arg(esc(printedCaption(d.sFieldCaptions[f])), esc(d.sFieldKeys[f])));
        } else if (isPrintedHeading(d, f)) {
            body += odfParagraph(QStringLiteral("Subheading"), esc(printedCaption(d.sFieldCaptions[f])));
        }
    }
    // All three markers are filled by one arg() call, so percent signs in captions stay as they
    // are, and the order of the markers in the text is free: the styles of %3 come before the body
    // of %2. The 100% in the frame's style is no marker because no digit follows it.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<office:document-content %1>"
               "<office:automatic-styles>"
               "<style:style style:name=\"Title\" style:family=\"paragraph\"><style:paragraph-properties "
               "fo:text-align=\"center\"/><style:text-properties fo:font-size=\"14pt\" fo:font-weight=\"bold\"/>"
               "</style:style>"
               "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:paragraph-properties "
               "fo:text-align=\"center\" fo:margin-top=\"0.3cm\"/><style:text-properties fo:font-weight=\"bold\"/>"
               "</style:style>"
               "<style:style style:name=\"Subheading\" style:family=\"paragraph\"><style:paragraph-properties "
               "fo:margin-top=\"0.2cm\"/><style:text-properties fo:font-weight=\"bold\"/></style:style>"
               "<style:style style:name=\"Caption\" style:family=\"text\"><style:text-properties "
               "fo:font-style=\"italic\"/></style:style>"
               "<style:style style:name=\"TableHeading\" style:family=\"paragraph\"><style:paragraph-properties "
               "fo:text-align=\"center\"/><style:text-properties fo:font-size=\"9pt\"/></style:style>"
               "<style:style style:name=\"TableContents\" style:family=\"paragraph\"><style:text-properties "
               "fo:font-size=\"9pt\"/></style:style>%3"
               "<style:style style:name=\"Table\" style:family=\"table\"><style:table-properties "
               "style:width=\"18cm\" table:align=\"left\" table:border-model=\"collapsing\" style:may-break-between-rows=\"true\"/></style:style>"
               "<style:style style:name=\"Row\" style:family=\"table-row\"><style:table-row-properties "
               "fo:keep-together=\"always\"/></style:style>"
               "<style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-properties "
               "fo:border=\"0.5pt solid #000000\" fo:padding=\"0.05cm\"/></style:style>"
               "<style:style style:name=\"DrawingFrame\" style:family=\"graphic\"><style:graphic-properties "
               "fo:border=\"0.5pt solid #000000\" draw:stroke=\"solid\" svg:stroke-color=\"#000000\" "
               "svg:stroke-width=\"0.018cm\" fo:padding=\"0cm\" draw:fill=\"none\" "
               "fo:background-color=\"transparent\" style:background-transparency=\"100%\" style:wrap=\"none\"/>"
               "</style:style>"
               "</office:automatic-styles>"
               "<office:body><office:text>%2</office:text></office:body></office:document-content>")
        .arg(QString::fromLatin1(kOdfNamespaces), body, columnStyles);
}

// Page geometry and default font, the same for every section kind. Margins of 2 and 1 cm leave 18
// cm of the 21 for text, and Times New Roman is the font whose letter widths textEms() holds, so
// neither can change without the table code.
QString odfStyles() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<office:document-styles %1>"
               "<office:styles><style:default-style style:family=\"paragraph\"><style:text-properties "
               "fo:font-family=\"'Times New Roman'\" style:font-family-generic=\"roman\" fo:font-size=\"11pt\" fo:language=\"ru\" fo:country=\"RU\"/>"
               "</style:default-style></office:styles>"
               "<office:automatic-styles><style:page-layout style:name=\"A4\"><style:page-layout-properties "
               "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" style:print-orientation=\"portrait\" "
               "fo:margin-top=\"1cm\" fo:margin-bottom=\"1cm\" fo:margin-left=\"2cm\" fo:margin-right=\"1cm\"/>"
               "</style:page-layout></office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
               "</office:master-styles></office:document-styles>")
        .arg(QString::fromLatin1(kOdfNamespaces));
}

// The manifest has to name each content part of the package; a part added in generate() needs an
// entry here too. The media type of the root entry must be the one generate() writes into the
// mimetype part.
QString odfManifest() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text-template\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>");
}

// ---- Word (OOXML) ---------------------------------------------------------

const char kWordNamespaces[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\" mc:Ignorable=\"wps\"";

// Takes plain text and escapes it, unlike wordParagraph(), which takes finished XML. Spaces are
// preserved explicitly because XML readers of Word drop blanks at the ends of a run otherwise, and
// value captions end in one that parts them from the value.
QString wordRun(const QString& text, bool bold = false, bool italic = false) {
    QString props;
    if (bold) props += QStringLiteral("<w:b/>");
    if (italic) props += QStringLiteral("<w:i/>");
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
        .arg(props.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(props), esc(text));
}

// The properties come before the content, as the schema demands. An empty inner part gives a blank
// paragraph, which wordDocument() uses as a spacer.
QString wordParagraph(const QString& inner, bool centred = false) {
    return QStringLiteral("<w:p>%1%2</w:p>")
        .arg(centred ? QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>") : QString(), inner);
}

// Start and end stand together, so the bookmark is an empty point. The identifier fills both
// places of %1 at once, which ties the pair together; the name is put in afterwards.
QString wordMark(int& id, const QString& name) {
    const QString xml = QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:bookmarkEnd w:id=\"%1\"/>")
                            .arg(id)
                            .arg(esc(name));
    // Counted through the reference, so that fields and tables of one document share one sequence.
    // Bookmark identifiers must not repeat within a document, and a counter of its own per table
    // would repeat them.
    ++id;
    return xml;
}

QString wordFrame() {
    // The same text box content serves both forms of the frame below, the drawing shape and the
    // VML rectangle for applications that don't know that shape.
    const QString text = QStringLiteral("<w:txbxContent>") + wordParagraph(wordRun(QStringLiteral("Чертеж"))) +
                         QStringLiteral("</w:txbxContent>");
    // The extent is in EMU: 6480000 / 36000 = 180 mm and 7200000 / 36000 = 200 mm, the 18 × 20 cm
    // of the Writer frame. It is given twice for the shape and once more in points for the
    // fallback, and all three must change together. Wrapping above and below keeps text from
    // running beside the frame.
    return wordParagraph(
        QStringLiteral(
            "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
            "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"1\" "
            "behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
            "<wp:simplePos x=\"0\" y=\"0\"/>"
            "<wp:positionH relativeFrom=\"margin\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
            "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
            "<wp:extent cx=\"6480000\" cy=\"7200000\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
            "<wp:wrapTopAndBottom/><wp:docPr id=\"1\" name=\"Чертеж\"/><wp:cNvGraphicFramePr/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
            "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
            "<a:ext cx=\"6480000\" cy=\"7200000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
            "<a:noFill/><a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln></wps:spPr>"
            "<wps:txbx>%1</wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
            "</mc:Choice><mc:Fallback><w:pict><v:rect style=\"position:absolute;width:510.25pt;height:566.95pt\">"
            "<v:textbox>%1</v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>")
            .arg(text));
}

// A paragraph of a table cell, in the small table text.
QString wordCellParagraph(const QString& inner, bool centred = false) {
    // The style reference comes first and the alignment after it, the order the schema sets. The
    // TableText style is defined in wordStyles(); an unknown style name would fall back to 11
    // point text, wider than the columns were measured for.
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"TableText\"/>%1</w:pPr>%2</w:p>")
        .arg(centred ? QStringLiteral("<w:jc w:val=\"center\"/>") : QString(), inner);
}

// A table of fixed column widths whose header row repeats on every page
// it runs over and whose rows are never split between pages.
QString wordTable(const DocumentDefinition& d, const QString& tableKey, int& markId) {
    const TableColumns columns = tableColumns(d, tableKey);
    const QStringList& captions = columns.captions;
    // Word measures in twips, 20 to the point. Cutting off the fraction makes a column less than
    // one twip narrower, 140.06 points giving 2801, and the total is added up from the cut values
    // so that table and grid agree exactly.
    std::vector<int> twips;
    int total = 0;
    for (double width : columns.widths) {
        twips.push_back(int(width * 20));
        total += twips.back();
    }
    // The fixed layout stops Word from resizing columns to their contents. The side margins of 30
    // twips are the 1.5 points of padding that kCellExtraPoints counts on either side.
    QString xml = QStringLiteral(
                      "<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/><w:tblBorders>"
                      "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                      "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
                      "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"30\" w:type=\"dxa\"/>"
                      "<w:right w:w=\"30\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>")
                      .arg(total);
    for (int width : twips) xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    // Every cell repeats its column's width from the grid. A cell must also contain at least one
    // paragraph, so empty cells are still given one.
    const auto cell = [&](size_t i, const QString& paragraph) {
        return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>%2</w:tc>").arg(twips[i]).arg(paragraph);
    };
    // Two row properties do the work: one forbids splitting the row between pages, the other makes
    // it repeat as a header. The body row below gets just the first.
    xml += QStringLiteral("</w:tblGrid><w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>");
    for (int i = 0; i < captions.size(); ++i) xml += cell(size_t(i), wordCellParagraph(wordRun(captions[i]), true));
    xml += QStringLiteral("</w:tr><w:tr><w:trPr><w:cantSplit/></w:trPr>");
    for (int i = 0; i < captions.size(); ++i) {
        // As in odfTable(), the first cell of the body row bears the table's key as a bookmark and
        // the rest stay empty.
        xml += cell(size_t(i), wordCellParagraph(i == 0 ? wordMark(markId, tableKey) : QString()));
    }
    return xml + QStringLiteral("</w:tr></w:tbl>");
}

QString wordDocument(const DocumentDefinition& d, int kind) {
    // Starts anew for each document and is passed on to each wordMark() call, directly or through
    // wordTable().
    int markId = 0;
    QString body = wordParagraph(wordRun(QStringLiteral("ГРАДОСТРОИТЕЛЬНЫЙ ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА"), true), true);
    body += wordParagraph(wordRun(printedCaption(d.sSectionKindTitles[kind]), true), true);
    if (d.bGraphicSectionKinds[kind]) {
        // As in Writer: a frame anchored right after the heading pushes the
        // heading below itself.
        body += wordParagraph(QString());
        body += wordFrame();
    }
    // The same walk over the section's fields and the same tests as in odfContent(), so both
    // templates carry the same captions and bookmark names. A change to one loop usually belongs
    // in the other.
    for (int f = d.lSectionKindFirstFields[kind]; f < d.lSectionKindFirstFields[kind + 1]; ++f) {
        if (isPrintedTableField(d, f)) {
            if (hasOwnCaption(d, f)) body += wordParagraph(wordRun(printedCaption(d.sFieldCaptions[f])));
            body += wordTable(d, d.sFieldKeys[f], markId);
            // Word joins two tables that follow each other directly into one, so a paragraph has
            // to part them.
            body += wordParagraph(QString());
        } else if (isPrintedValueField(d, f)) {
            body += wordParagraph(wordRun(printedCaption(d.sFieldCaptions[f]) + QLatin1Char(' '), false, true) +
                                  wordMark(markId, d.sFieldKeys[f]));
        } else if (isPrintedHeading(d, f)) {
            body += wordParagraph(wordRun(printedCaption(d.sFieldCaptions[f]), true));
        }
    }
    // The section properties must be the last element of the body. Sizes are in twips: 11906 ×
    // 16838 is A4, 567 is 1 cm and 1134 is 2 cm, which leaves 10205 twips or 18 cm between the
    // margins, the width of tables and frame.
    body += QStringLiteral(
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"1134\" w:header=\"0\" w:footer=\"0\" "
        "w:gutter=\"0\"/></w:sectPr>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<w:document %1><w:body>%2</w:body></w:document>")
        .arg(QString::fromLatin1(kWordNamespaces), body);
}

// Font sizes are in half points here: 22 is the 11 point body text and 18 the 9 points of
// kTableFontPoints. The style identifier TableText is what wordCellParagraph() refers to.
QString wordStyles() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
        "w:cs=\"Times New Roman\"/><w:sz w:val=\"22\"/><w:lang w:val=\"ru-RU\"/></w:rPr></w:rPrDefault>"
        "</w:docDefaults><w:style w:type=\"paragraph\" w:styleId=\"TableText\"><w:name w:val=\"Table Text\"/>"
        "<w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style></w:styles>");
}

// The entry point of an OOXML package, shared by the Word and Excel templates: an application
// finds the main part through this relationship. The target is relative to the package root, such
// as word/document.xml.
QString packageRelationships(const QString& mainPart) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
               "Target=\"%1\"/></Relationships>")
        .arg(mainPart);
}

// The two defaults cover relationship files and plain XML; a part with a type of its own needs an
// override with its absolute name. The main part is declared as a template, not as an ordinary
// document.
QString wordContentTypes() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>");
}

// Links the styles part to the document; without it Word would not find TableText. The target is
// relative to the word folder, where the document lies.
QString wordDocumentRelationships() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>");
}

// ---- Excel (OOXML) --------------------------------------------------------

QString cellName(int column, int row) {
    // Columns count from 0, rows from 1. Letters have no zero digit, so the number is shifted by
    // one at each step: column 0 gives A, 25 gives Z, and 26 starts as 27, yields A, goes on with
    // 1 and yields another A, hence AA.
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// The cell formats of the drawing sheets (the order of cellXfs in
// excelStyles()).
enum ExcelStyle { kPlain = 0, kCaptionStyle, kHeaderStyle, kTableStyle, kTitleStyle, kValueStyle, kHeadingStyle };

// The text is stored in the cell itself, so the package needs no part for shared strings. For
// plain cells the style attribute is left out, which means format 0, the same as kPlain.
QString inlineCell(int column, int row, const QString& text, ExcelStyle style = kPlain) {
    return QStringLiteral("<c r=\"%1\"%3 t=\"inlineStr\"><is><t>%2</t></is></c>")
        .arg(cellName(column, row), esc(text),
             style == kPlain ? QString() : QStringLiteral(" s=\"%1\"").arg(int(style)));
}

// A cell without a value that still carries its format, so that what is later entered there wraps
// or is framed as the template intends.
QString styledCell(int column, int row, ExcelStyle style) {
    return QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(cellName(column, row)).arg(int(style));
}

// Times New Roman as in the Word and Writer templates; captions and values
// wrap within their own cells; the catalogue's cells are framed.
QString excelStyles() {
    // Completes the unfinished opening tag of each border side in the text below: it supplies the
    // style attribute, closes the tag and adds the colour. All four sides thus come from one
    // marker.
    const QString thin = QStringLiteral("style=\"thin\"><color auto=\"1\"/>");
    // Cells refer to formats by position, so a new format goes at the end of the list, raises its
    // count and gets an enumerator at the end of ExcelStyle. Fonts, fills and borders are referred
    // to by position as well. The first two fills are ones Excel reserves for itself, even though
    // only the first is used.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Times New Roman\"/></font>"
               "<font><b/><sz val=\"14\"/><name val=\"Times New Roman\"/></font>"
               "<font><b/><sz val=\"11\"/><name val=\"Times New Roman\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
               "<border><left %1</left><right %1</right><top %1</top><bottom %1</bottom><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\"7\">"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
               "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
               "applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
               "applyAlignment=\"1\"><alignment vertical=\"top\"/></xf>"
               "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
               "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
               "<alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>"
               "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
               "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "</styleSheet>")
        .arg(thin);
}

// The first column's width takes this many letters of a caption in a line.
constexpr double kCaptionCharsPerLine = 55;
// Height of one line of 11 point text, in points. excelSheet() multiplies it by the number of
// lines it estimates for a caption.
constexpr int kLinePoints = 15;

struct ExcelSheet {
    // Only the row elements; generate() wraps them in the worksheet with its columns, margins and
    // page break.
    QString sheetXml;
    // Belongs in the workbook part, not in the sheet: generate() puts it there together with the
    // sheet's name.
    QString definedNames;
    int lastFrameRow = 0;  // the page breaks after it
};

// The sheet: the title, the frame's rows (the drawing takes the first page
// alone), then the captions with their values beside them and the framed
// catalogue, whose header row repeats on every page it runs over.
ExcelSheet excelSheet(const DocumentDefinition& d, int kind, const Paper& paper) {
    // The variable row is the next free row throughout, counted from 1 as Excel does. Each branch
    // below writes its cells at row and then moves it on, so cell references, defined names and
    // row elements stay in step.
    ExcelSheet sheet;
    QString rows;
    int row = 1;
    rows += QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\">%3</row>")
                .arg(row)
                .arg(kTitleRowPoints)
                .arg(inlineCell(0, row, printedCaption(d.sSectionKindTitles[kind]), kTitleStyle));
    ++row;
    // For a frame 540 mm high this is 544 mm or 1542.05 points, which needs 4 rows of 385.51 each;
    // for 380 mm it is 1088.50 points in 3 rows of 362.83. Rounding the count up keeps each row
    // within kMaxRowPoints.
    const double reserved = (paper.frameHeightMm + 2 * kFrameGapMm) * kPointsPerMm;
    const int reservedRows = int(std::ceil(reserved / kMaxRowPoints));
    for (int i = 0; i < reservedRows; ++i, ++row) {
        rows += QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\"/>")
                    .arg(row)
                    .arg(QString::number(reserved / reservedRows, 'f', 2));
    }
    // After the loop row is one past the reserved rows. With the title in row 1 and 4 rows
    // reserved, row is 6 and the last frame row 5.
    sheet.lastFrameRow = row - 1;
    // Kept unescaped and escaped at each use. The defined names refer to the sheet by this name,
    // so it must be the key generate() gives the sheet in the workbook.
    const QString sheetName = d.sSectionKindKeys[kind];
    for (int f = d.lSectionKindFirstFields[kind]; f < d.lSectionKindFirstFields[kind + 1]; ++f) {
        if (isPrintedValueField(d, f)) {
            // A caption that wraps in its column gets the height of its
            // lines: the application keeps the height a template gives.
            const QString caption = printedCaption(d.sFieldCaptions[f]);
            // An estimate from the number of characters: 120 letters at 55 a line make 2.18,
            // rounded up to 3 lines or 45 points. The divisor is a double, so the fraction
            // survives to be rounded, and an empty caption still gets one line.
            const int lines = std::max(1, int(std::ceil(caption.size() / kCaptionCharsPerLine)));
            // The height is marker %4 although it stands near the front, because arg() fills the
            // lowest marker left and the height is passed last.
            rows += QStringLiteral("<row r=\"%1\" ht=\"%4\" customHeight=\"1\">%2%3</row>")
                        .arg(row)
                        .arg(inlineCell(0, row, caption, kCaptionStyle), styledCell(1, row, kValueStyle))
                        .arg(lines * kLinePoints);
            // The field's key becomes a defined name for the cell in column B, beside the caption.
            // It does here what the bookmark does in the Writer and Word templates. The reference
            // is absolute, so it means the same cell from anywhere.
            sheet.definedNames += QStringLiteral("<definedName name=\"%1\">'%2'!$B$%3</definedName>")
                                      .arg(esc(d.sFieldKeys[f]), esc(sheetName))
                                      .arg(row);
            ++row;
        } else if (isPrintedHeading(d, f)) {
            // Leaves a blank row above the heading. Rows that hold nothing need no element in the
            // sheet.
            ++row;
            rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(row).arg(inlineCell(0, row, printedCaption(d.sFieldCaptions[f]), kHeadingStyle));
            ++row;
        } else if (isPrintedTableField(d, f)) {
            if (!d.sFieldCaptions[f].isEmpty()) {
                rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(row).arg(inlineCell(0, row, printedCaption(d.sFieldCaptions[f])));
                ++row;
            }
            // Only the captions are used here. A sheet has one set of column widths for all its
            // rows, fixed in generate(), so the computed widths don't apply.
            const TableColumns columns = tableColumns(d, d.sFieldKeys[f]);
            QString header;
            QString cells;
            for (int c = 0; c < columns.captions.size(); ++c) {
                // Header and body cells are built side by side so that both rows have the same
                // columns; the body cells already take the number of the row that follows.
                header += inlineCell(c, row, columns.captions[c], kHeaderStyle);
                cells += styledCell(c, row + 1, kTableStyle);
            }
            rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(row).arg(header);
            // The name is Excel's own for rows repeated at the top of each printed page. It covers
            // the whole header row and is tied to the first sheet, which has index 0.
            sheet.definedNames += QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                                                 "'%1'!$%2:$%2</definedName>")
                                      .arg(esc(sheetName))
                                      .arg(row);
            ++row;
            rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(row).arg(cells);
            // The table's key names the first cell of the body row, in column A. At this point row
            // has already moved from the header to that row.
            sheet.definedNames += QStringLiteral("<definedName name=\"%1\">'%2'!$A$%3</definedName>")
                                      .arg(esc(d.sFieldKeys[f]), esc(sheetName))
                                      .arg(row);
            // Skips the body row and leaves one blank: with the header in row 9 the cells are in
            // row 10 and the next field starts in row 12.
            row += 2;
        }
    }
    sheet.sheetXml = rows;
    return sheet;
}

QString excelDrawing(const Paper& paper) {
    // For a frame of 760 × 540 mm this gives 27360000 by 19440000 EMU. The top is the title row
    // plus one gap, 381000 + 72000 = 453000.
    const qint64 cx = qint64(paper.frameWidthMm * kEmuPerMm);
    const qint64 cy = qint64(paper.frameHeightMm * kEmuPerMm);
    const qint64 top = qint64(kTitleRowPoints * kEmuPerPoint + kFrameGapMm * kEmuPerMm);
    // The anchor is absolute, so the frame keeps its place and size whatever the rows beneath it
    // do; the room for it comes from the heights reserved in excelSheet(). Position and size
    // appear twice, in the anchor and in the shape, and are filled from the same markers.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
               "<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"%3\"/><xdr:ext cx=\"%1\" cy=\"%2\"/>"
               "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Чертеж\" descr=\"Чертеж\"/>"
               "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"%3\"/>"
               "<a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
               "<a:noFill/><a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln></xdr:spPr>"
               "<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Чертеж</a:t></a:r></a:p></xdr:txBody>"
               "</xdr:sp><xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>")
        .arg(cx)
        .arg(cy)
        .arg(top);
}

// ---- Writing ---------------------------------------------------------------

QByteArray printedXml(const XmlDocument& document, unsigned flags) {
    // Flags are pugixml's output options: writePart() asks for indentation, pack() for none.
    return printedXmlBytes(document.documentNode(), flags);
}

bool writePart(const QString& folder, const QString& name, const QString& xml) {
    const QString path = folder + QLatin1Char('/') + name;
    // Part names may contain folders, such as META-INF/manifest.xml, which have to exist before
    // the file can be created. If that fails, opening the file fails too and the part is reported
    // as not written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The one part that is not XML. It skips the parser, which would reject it, and its bytes are
    // written exactly as given.
    if (name == QLatin1String("mimetype")) return file.write(xml.toUtf8()) >= 0;  // no line end
    XmlDocument document;
    // Parsing serves two ends: it catches a mistake in the string templates above at once, and it
    // allows the XML to be written again with indentation. The file is already open by then, so a
    // rejected part leaves an empty file behind.
    if (!document.loadBytes(xml.toUtf8()).ok()) {
        std::fprintf(stderr, "generated part %s is not well-formed\n", qPrintable(path));
        return false;
    }
    const QByteArray text = printedXml(document, pugi::format_indent);
    return file.write(text) == text.size();
}

// Writes a folder of parts for each template: one for Writer and one for Word per section kind,
// and one for Excel per paper size if the kind has a drawing. All of them derive from the built-in
// definition, so a change there reaches every template on the next run.
int generate(const QString& root) {
    const DocumentDefinition d = DocumentDefinition::buildBuiltin();
    bool ok = true;
    for (int kind = 0; kind < d.sectionKindCount(); ++kind) {
        const QString key = d.sSectionKindKeys[kind];
        if (key == QStringLiteral("Настройки")) continue;  // not printed
        const QString writer = root + QLatin1Char('/') + key + QStringLiteral(".ott");
        // Clears the folder of an earlier run first. pack() takes whatever files it finds, so a
        // part no longer generated would otherwise still end up in the template.
        QDir(writer).removeRecursively();
        // The result is combined without short-circuiting: writePart() is called even after an
        // earlier failure, so one run reports every malformed part and the exit code still tells
        // that something went wrong.
        ok &= writePart(writer, QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text-template"));
        ok &= writePart(writer, QStringLiteral("META-INF/manifest.xml"), odfManifest());
        ok &= writePart(writer, QStringLiteral("content.xml"), odfContent(d, kind));
        ok &= writePart(writer, QStringLiteral("styles.xml"), odfStyles());

        const QString word = root + QLatin1Char('/') + key + QStringLiteral(".dot");
        QDir(word).removeRecursively();
        // The names of the parts, the targets in the relationship files and the overrides in the
        // content types describe the same package; renaming a part means changing all three.
        ok &= writePart(word, QStringLiteral("[Content_Types].xml"), wordContentTypes());
        ok &= writePart(word, QStringLiteral("_rels/.rels"), packageRelationships(QStringLiteral("word/document.xml")));
        ok &= writePart(word, QStringLiteral("word/document.xml"), wordDocument(d, kind));
        ok &= writePart(word, QStringLiteral("word/styles.xml"), wordStyles());
        ok &= writePart(word, QStringLiteral("word/_rels/document.xml.rels"), wordDocumentRelationships());

        // Kinds without a drawing are finished here, with no Excel template.
        if (!d.bGraphicSectionKinds[kind]) continue;
        for (const Paper& paper : kDrawingPapers) {
            const QString excel = root + QLatin1Char('/') + key + paper.name + QStringLiteral(".xlt");
            QDir(excel).removeRecursively();
            // Called before the parts are written because its result is spread over two of them:
            // the names go to the workbook, the rows and the break to the worksheet.
            const ExcelSheet sheet = excelSheet(d, kind, paper);
            ok &= writePart(excel, QStringLiteral("[Content_Types].xml"),
                            QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" "
                                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
                                "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                                "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                                "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
                                "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                                "</Types>"));
            ok &= writePart(excel, QStringLiteral("_rels/.rels"), packageRelationships(QStringLiteral("xl/workbook.xml")));
            // The sheet's name is the key that excelSheet() used in its references; a different
            // name here would leave every defined name pointing nowhere. The relationship
            // identifier is resolved by the file written next.
            ok &= writePart(excel, QStringLiteral("xl/workbook.xml"),
                            QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
                                "<sheets><sheet name=\"%1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                "<definedNames>%2</definedNames></workbook>")
                                .arg(esc(key), sheet.definedNames));
            ok &= writePart(excel, QStringLiteral("xl/_rels/workbook.xml.rels"),
                            QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/styles\" Target=\"styles.xml\"/></Relationships>"));
            ok &= writePart(excel, QStringLiteral("xl/styles.xml"), excelStyles());
            // The schema fixes the order of these elements, from the columns to the drawing. The
            // break is set after the last frame row, which gives the drawing the first page to
            // itself. Columns A and B are sized for captions and values, and kCaptionCharsPerLine
            // depends on the width of 60.
            ok &= writePart(excel, QStringLiteral("xl/worksheets/sheet1.xml"),
                            QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<cols><col min=\"1\" max=\"1\" width=\"60\" customWidth=\"1\"/>"
                                "<col min=\"2\" max=\"2\" width=\"40\" customWidth=\"1\"/>"
                                "<col min=\"3\" max=\"11\" width=\"16\" customWidth=\"1\"/></cols>"
                                "<sheetData>%1</sheetData>"
                                "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.4\" bottom=\"0.4\" header=\"0\" "
                                "footer=\"0\"/><pageSetup %2/>"
                                "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"%3\" max=\"16383\" man=\"1\"/>"
                                "</rowBreaks><drawing r:id=\"rId1\"/></worksheet>")
                                .arg(sheet.sheetXml, paper.pageSetup)
                                .arg(sheet.lastFrameRow));
            // The sheet's relationship identifiers are separate from the workbook's, so rId1 means
            // the drawing here. The target climbs one level because it is relative to the
            // worksheets folder.
            ok &= writePart(excel, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                            QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                "2006/relationships/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>"));
            ok &= writePart(excel, QStringLiteral("xl/drawings/drawing1.xml"), excelDrawing(paper));
        }
    }
    return ok ? 0 : 1;
}

// Packs the parts under folder; XML parts are written without the
// indentation they carry in the source tree.
int pack(const QString& folder, const QString& output) {
    // Reads and checks all parts before the output file is named to the writer, so an unreadable
    // or malformed part ends the run with code 1 without writing the template.
    OfficePackageWriter writer;
    // Hidden files are asked for because the part _rels/.rels begins with a dot, which counts as
    // hidden on Unix; without it the package would lack its entry point.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so sorting makes the order in which parts are added the same
    // on each run and machine.
    names.sort();
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        QByteArray bytes = file.readAll();
        // Relationship files are XML under another extension. Anything else, such as mimetype, is
        // packed byte for byte.
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            XmlDocument document;
            const XmlLoadStatus status = document.loadBytes(bytes);
            if (!status.ok()) {
                // File, line and reason in the form compilers use, so build tools can lead to the
                // spot in a part that was edited by hand.
                std::fprintf(stderr, "%s:%d: %s\n", qPrintable(file.fileName()), status.line, qPrintable(status.reason));
                return 1;
            }
            bytes = printedXml(document, pugi::format_raw);
        }
        writer.addPart(name, bytes);
    }
    // The output folder may not exist yet in a fresh build tree.
    QDir().mkpath(QFileInfo(output).absolutePath());
    QString error;
    if (!writer.writeFile(output, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The program's own name is the first argument, so generate with its folder makes 3 and pack
    // with its two paths makes 4.
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("generate")) return generate(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("pack")) return pack(args[2], args[3]);
    std::fprintf(stderr, "usage: template_tool generate <folder> | pack <parts folder> <file>\n");
    // A wrong command line gives 2, a failure while generating or packing gives 1, so a build
    // script can tell them apart.
    return 2;
}
