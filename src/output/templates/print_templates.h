#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace veredan {

class DocumentDefinition;

// The three kinds of print template, by the extension of the template's name:
// a Word template "DOT", a Writer template "OTT", an Excel template "XLT".
// The kind decides the route and the unit of the measured sizes; what the
// file holds (an open package or a legacy binary) decides how it is read.
enum class TemplateKind { Word, Writer, Excel };

// The kind of an extension in any letter case ("dot", "OTT"); nothing for any
// other extension (".dotx" and ".docx" included).
std::optional<TemplateKind> templateKindOfExtension(const QString& extension);
QString templateKindExtension(TemplateKind kind);  // "DOT", "OTT", "XLT"

// Sizes of Word and Excel templates are in points, of Writer templates in
// hundredths of a millimetre.
double templateUnitsPerMetre(TemplateKind kind);

// The templates folder under the program folder: "Шаблоны ВРД".
QString templatesFolderName();
QString templatesFolder(const QString& programFolder);

// The template of the drawing's Excel print when the section names none.
QString defaultExcelDrawingTemplate();  // "ЧертежА2"

// A field whose value a print template carries at a mark named by its key:
// a keyed field that is neither a separator, a table (its table carries a
// row mark instead), a file picker (the section's template, the picture to
// insert) nor a check box (a choice about the print, shown on screen only).
bool isPrintedValueField(const DocumentDefinition& definition, int fieldIndex);
// A table is printed when it has a printed column.
bool isPrintedTableField(const DocumentDefinition& definition, int fieldIndex);

// Whether a table column is printed. The tables of a drawing section print
// only the columns of the official catalogue of coordinates (the parcel's and
// the point's designation, X, Y); the drawing's style columns (symbols,
// colours, line kinds, label styles) and its notes stay on screen. Tables of
// the other sections print every column.
bool isPrintedColumn(const DocumentDefinition& definition, int column);

// The printed columns of a table, in the order of the grid.
QList<int> printedColumnsOf(const DocumentDefinition& definition, const QString& tableKey);

}  // namespace veredan
