/*
 * Finds out which outside programs a test lacks and words the reason for skipping or failing it.
 * missingOfficePrograms() asks one check for each program requested and joins the problems into
 * one text, where an empty string means that nothing is missing; officeProgramsRequired() tells
 * the caller how serious a gap is.
 */
#include "support/office_programs.h"

#include <QStandardPaths>
#include <QStringList>

#include "platform/office/office_converter.h"
#include "support/private_cups_server.h"

namespace veredan::testing {
namespace {

QString missingLibreOffice() {
    if (!LibreOfficeConverter::findSoffice().isEmpty()) return {};
    // The variable is read here only to word the message: when it is set, the reader is pointed to
    // its value and not to the PATH.
    const QString chosen = qEnvironmentVariable("VEREDAN_SOFFICE");
    if (!chosen.isEmpty()) return QStringLiteral("LibreOffice is missing: VEREDAN_SOFFICE names %1, no program").arg(chosen);
    return QStringLiteral("LibreOffice is missing: no soffice on the PATH (libreoffice-writer-nogui, "
                          "libreoffice-calc-nogui)");
}

QString missingPoppler(const QString& program) {
    if (!QStandardPaths::findExecutable(program).isEmpty()) return {};
    return program + QStringLiteral(" is missing: not on the PATH (poppler-utils)");
}

}  // namespace

QString missingOfficePrograms(std::initializer_list<OfficeProgram> programs) {
    QStringList missing;
    for (const OfficeProgram program : programs) {
        QString problem;
        switch (program) {
        case OfficeProgram::LibreOffice: problem = missingLibreOffice(); break;
        case OfficeProgram::PdfToHtml: problem = missingPoppler(QStringLiteral("pdftohtml")); break;
        case OfficeProgram::PdfToPpm: problem = missingPoppler(QStringLiteral("pdftoppm")); break;
        case OfficeProgram::PrintServer: problem = missingPrintServerPrograms(); break;
        }
        // Problems keep the order in which the programs were requested.
        if (!problem.isEmpty()) missing << problem;
    }
    return missing.join(QStringLiteral("; "));
}

bool officeProgramsRequired() {
    // An unset variable reads as empty, so it counts as not required, while a word such as "no"
    // counts as required.
    const QByteArray required = qgetenv("VEREDAN_REQUIRE_OFFICE");
    return !required.isEmpty() && required != "0";
}

}  // namespace veredan::testing
