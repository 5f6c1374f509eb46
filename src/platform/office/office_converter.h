#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace veredan {

// Which suite program a conversion needs: it names the Debian package the
// user is asked to install when LibreOffice is absent.
enum class OfficeSuiteProgram { Writer, Calc };

struct OfficeConversion {
    std::optional<QByteArray> bytes;  // the converted file; nothing on failure
    QString error;                    // for the user, when bytes is empty
    bool converterMissing = false;    // no LibreOffice on this computer
};

struct OfficePrinting {
    QString error;                  // for the user; empty when the document went to the printer
    bool converterMissing = false;  // no LibreOffice on this computer
};

// Converts an office file into another format (a legacy binary into its
// open format, a document into PDF) and prints documents. The source file is
// never changed.
class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    // targetFormat is a LibreOffice --convert-to name ("docx", "xlsx", "odt", "pdf").
    virtual OfficeConversion convert(const QString& sourcePath, const QString& targetFormat,
                                     OfficeSuiteProgram program) = 0;
    // Prints the document on the system's default printer.
    virtual OfficePrinting printOnDefaultPrinter(const QString& documentPath, OfficeSuiteProgram program) = 0;
};

// "Для этой операции нужен LibreOffice. Установите пакет ..." with the package
// of the program the operation needs.
QString missingLibreOfficeMessage(OfficeSuiteProgram program);

// LibreOffice run headless as a separate process: found as VEREDAN_SOFFICE
// when set, else "soffice" in PATH. Each conversion works on a copy of the
// source under an ASCII name in a throw-away folder, with a private throw-away
// profile in which macros are disabled, so neither the user's own LibreOffice
// nor a macro of the file is ever reached. The process runs in its own process
// group; when it outlives the time-out the whole group is killed.
class LibreOfficeConverter final : public OfficeConverter {
public:
    explicit LibreOfficeConverter(int timeoutMs = 120000) : m_timeoutMs(timeoutMs) {}
    OfficeConversion convert(const QString& sourcePath, const QString& targetFormat,
                             OfficeSuiteProgram program) override;
    OfficePrinting printOnDefaultPrinter(const QString& documentPath, OfficeSuiteProgram program) override;

    // The soffice program to run; empty when there is none.
    static QString findSoffice();

private:
    int m_timeoutMs;
};

}  // namespace veredan
