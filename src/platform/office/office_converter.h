#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/long_work.h"

namespace veredan {

// Which suite program a conversion needs: it names the Debian package the
// user is asked to install when LibreOffice is absent.
enum class OfficeSuiteProgram { Writer, Calc };

struct OfficeConversion {
    std::optional<QByteArray> bytes;  // the converted file; nothing on failure
    QString error;                    // for the user, when bytes is empty
    bool converterMissing = false;    // no LibreOffice on this computer
    bool cancelled = false;           // Cancel was pressed; nothing converted
};

// One document of a conversion of several: the file converted and where its
// converted form is written.
struct OfficeFileJob {
    QString source;
    QString target;
};

// A document of a conversion of several that was not converted.
struct OfficeFileFailure {
    QString source;
    QString message;  // for the user, naming the document
};

struct OfficeFilesConversion {
    QStringList written;            // the targets written, in the order of the jobs
    std::vector<OfficeFileFailure> failures;
    QString error;                  // the run as a whole failed; for the user
    bool converterMissing = false;  // no LibreOffice on this computer
    bool cancelled = false;         // Cancel was pressed; what was finished is written
};

struct OfficePrinting {
    QString error;                  // for the user; empty when the documents went to the printer
    bool converterMissing = false;  // no LibreOffice on this computer
    bool cancelled = false;         // Cancel was pressed
};

// Converts office files into other formats (a legacy binary into its open
// format, documents into PDF) and prints documents. The source files are
// never changed. Each call reports to progress and stops when it asks to.
class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    // targetFormat is a LibreOffice --convert-to name ("docx", "xlsx", "odt", "pdf").
    virtual OfficeConversion convert(const QString& sourcePath, const QString& targetFormat,
                                     OfficeSuiteProgram program, WorkProgress& progress) = 0;
    // Converts several documents at once. A target is replaced only by a
    // complete converted file; a document not converted leaves its target as
    // it was.
    virtual OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                               OfficeSuiteProgram program, WorkProgress& progress) = 0;
    // Prints the documents on the system's default printer.
    virtual OfficePrinting printOnDefaultPrinter(const QStringList& documentPaths, OfficeSuiteProgram program,
                                                 WorkProgress& progress) = 0;

    // The same, unwatched.
    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat, OfficeSuiteProgram program) {
        SilentProgress progress;
        return convert(sourcePath, targetFormat, program, progress);
    }
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                       OfficeSuiteProgram program) {
        SilentProgress progress;
        return convertFiles(jobs, targetFormat, program, progress);
    }
    OfficePrinting printOnDefaultPrinter(const QStringList& documentPaths, OfficeSuiteProgram program) {
        SilentProgress progress;
        return printOnDefaultPrinter(documentPaths, program, progress);
    }
};

// "Для этой операции нужен LibreOffice. Установите пакет ..." with the package
// of the program the operation needs; when VEREDAN_SOFFICE names a program
// that is not there (or cannot run), that path and what is wrong with it.
QString missingLibreOfficeMessage(OfficeSuiteProgram program);

// LibreOffice run headless as a separate process: found as VEREDAN_SOFFICE
// when set, else "soffice" in PATH. One process serves a whole call, however
// many documents it holds. It works on copies of the sources under ASCII
// names in a throw-away folder, with the editor's own LibreOffice profile
// (kept under the user's data folder, so later starts are quicker) in which
// macros are disabled; neither the user's own LibreOffice nor a macro of a
// file is ever reached. The process runs in its own process group; when it
// shows no progress within the time-out, or Cancel is pressed, the whole
// group is killed.
class LibreOfficeConverter final : public OfficeConverter {
public:
    // timeoutMs: how long one document may take.
    explicit LibreOfficeConverter(int timeoutMs = 120000) : m_timeoutMs(timeoutMs) {}
    using OfficeConverter::convert;
    using OfficeConverter::convertFiles;
    using OfficeConverter::printOnDefaultPrinter;

    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat, OfficeSuiteProgram program,
                             WorkProgress& progress) override;
    OfficeFilesConversion convertFiles(const std::vector<OfficeFileJob>& jobs, const QString& targetFormat,
                                       OfficeSuiteProgram program, WorkProgress& progress) override;
    OfficePrinting printOnDefaultPrinter(const QStringList& documentPaths, OfficeSuiteProgram program,
                                         WorkProgress& progress) override;

    // The soffice program to run; empty when there is none.
    static QString findSoffice();

private:
    int m_timeoutMs;
};

}  // namespace veredan
