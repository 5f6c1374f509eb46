#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "output/printing/section_document_filler.h"

namespace veredan {

class OfficePackage;

// A cell of a sheet, both 1-based ("B11" is column 2, row 11).
struct CellPosition {
    int column = 0;
    int row = 0;
    bool operator==(const CellPosition&) const = default;
};

// "B11" or "$B$11" (a range gives its first cell); nothing for anything else.
std::optional<CellPosition> parseCellReference(QStringView reference);
QString cellReference(const CellPosition& cell);

// Fills an Excel (SpreadsheetML) template. Its defined names are the marks:
// a name that is a value field's key gets the field's text in its cell; a
// name that is a table's key gets the table's rows from its cell downwards
// and rightwards (grid column 1 first: the row number is not printed), the
// rows below moved down to make room. The picture, when given, replaces the
// "Чертеж" text box of the active sheet, fitted into it. The template's
// content type becomes a workbook's; other parts are copied as they are.
FilledDocument fillSectionWorkbook(const OfficePackage& templatePackage, const SectionContent& content,
                                   const std::optional<FramePicture>& picture);

}  // namespace veredan
