/*
 * Picks the reader for a file from the end of its name, ignoring case; the dialog filter matters
 * for ".txt" alone.
 */
#include "import/coordinates/coordinate_reader_dispatch.h"

#include "import/coordinates/coordinate_import_command.h"

namespace veredan {

CoordinateReaderKind CoordinateReaderFor(const QString& fileName, int filterIndex) {
    // Four characters include the dot of a three-letter extension. For "plan.XLSX" they are
    // "xlsx", which matches nothing here, so the five-character ending ".xlsx" is compared further
    // down.
    const QString extension = fileName.right(4).toLower();
    if (extension == QStringLiteral(".mif")) return CoordinateReaderKind::Mif;
    if (extension == QStringLiteral(".dxf")) return CoordinateReaderKind::Dxf;
    if (extension == QStringLiteral(".tob")) return CoordinateReaderKind::LeicaTc307;
    if (extension == QStringLiteral(".txt")) {
        return filterIndex == k2TA5FilterIndex ? CoordinateReaderKind::TwoTA5 : CoordinateReaderKind::DelimitedText;
    }
    if (extension == QStringLiteral(".csv")) return CoordinateReaderKind::Csv;
    if (extension == QStringLiteral(".kmb")) return CoordinateReaderKind::Kmb;
    const QString officeExtension = fileName.right(5).toLower();
    if (extension == QStringLiteral(".doc") || extension == QStringLiteral(".odt") ||
        officeExtension == QStringLiteral(".docx")) {
        return CoordinateReaderKind::WordTable;
    }
    if (extension == QStringLiteral(".xls") || extension == QStringLiteral(".ods") ||
        officeExtension == QStringLiteral(".xlsx")) {
        return CoordinateReaderKind::SpreadsheetTable;
    }
    // Reached by unknown extensions and by names without one; the command then reports an
    // unsupported format.
    return CoordinateReaderKind::None;
}

}  // namespace veredan
