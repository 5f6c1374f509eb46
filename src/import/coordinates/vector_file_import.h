#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "import/coordinates/coordinate_file_content.h"
#include "import/coordinates/coordinate_reader_dispatch.h"

namespace veredan {

struct CoordinateImportContext;
struct CoordinateImportTarget;
struct PointInsertionOptions;

// The data file of an interchange file: the same name with the extension
// "mid" in any letter case; "" when there is none.
QString MifDataFilePath(const QString& mifPath);

// Reads a MapInfo interchange file (asking for its data columns, or whether
// to number contours when it has no data) or a DXF file into figures for the
// import. nullopt when the command has ended here: the column dialog was
// cancelled, the data file could not be read, or the file was refused (a
// message naming the file and line has been shown).
std::optional<CoordinateFileContent> ReadVectorFile(CoordinateImportContext& context,
                                                    const CoordinateImportTarget& target, CoordinateReaderKind kind,
                                                    const QString& path, const QByteArray& bytes,
                                                    const PointInsertionOptions& options);

}  // namespace veredan
