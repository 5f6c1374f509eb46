#pragma once

#include <QString>
#include <optional>

#include "platform/office/office_converter.h"
#include "platform/office/office_package.h"

namespace veredan {

// How a file that is no package of its own is made one: LibreOffice converts it
// (a copy, in a private profile with macros off) into this format.
struct OfficeConversionRoute {
    QString targetFormat;  // "docx", "xlsx"
    OfficeSuiteProgram program = OfficeSuiteProgram::Writer;
};

struct OfficeDocumentOpening {
    std::optional<OfficePackage> package;
    QString error;                  // for the user, naming the file
    bool converterMissing = false;  // error names the LibreOffice package to install
    bool conversionFailed = false;  // error is LibreOffice's failure (exit code, last error line)
    bool cancelled = false;         // Cancel was pressed during the conversion
};

// Opens an office file by its content: a zip package is read as it is (with
// the package limits); any other file is converted along the route when one
// is given, else refused naming the file. The file itself is only read.
OfficeDocumentOpening OpenOfficeDocument(const QString& path, const std::optional<OfficeConversionRoute>& route,
                                         OfficeConverter& converter);

}  // namespace veredan
