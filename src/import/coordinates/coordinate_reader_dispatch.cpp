#include "import/coordinates/coordinate_reader_dispatch.h"

#include "import/coordinates/coordinate_import_command.h"

namespace veredan {

CoordinateReaderKind CoordinateReaderFor(const QString& fileName, int filterIndex) {
    const QString extension = fileName.right(4).toLower();
    if (extension == QStringLiteral(".mif")) return CoordinateReaderKind::Mif;
    if (extension == QStringLiteral(".dxf")) return CoordinateReaderKind::Dxf;
    if (extension == QStringLiteral(".tob")) return CoordinateReaderKind::LeicaTc307;
    if (extension == QStringLiteral(".txt")) {
        return filterIndex == k2TA5FilterIndex ? CoordinateReaderKind::TwoTA5 : CoordinateReaderKind::DelimitedText;
    }
    if (extension == QStringLiteral(".csv")) return CoordinateReaderKind::Csv;
    return CoordinateReaderKind::None;
}

}  // namespace veredan
