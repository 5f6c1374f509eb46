#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "output/printing/print_selection.h"
#include "output/protocol/protocol.h"
#include "output/printing/printed_document_paths.h"
#include "output/printing/section_content.h"
#include "output/printing/section_document_filler.h"
#include "platform/desktop_file_opener.h"
#include "platform/office/office_converter.h"
#include "platform/printing/system_printer.h"

namespace veredan {

class DocumentDefinition;
class DocumentState;
class Prompts;
class StatusSink;

// What the document generation needs of the program and the open plan.
struct SectionPrinterServices {
    const DocumentDefinition& definition;
    const DocumentState& state;
    const PrintFieldReader& reader;
    QString programFolder;
    QString planName;         // the plan's checked file name, without extension
    QString temporaryFolder;  // where documents go when they are not to be kept
    Prompts& prompts;
    StatusSink& status;
    OfficeConverter& converter;
    // The system's print service, for the documents the settings print.
    SystemPrinter& printer;
    // Opens the documents of a print, all at once when they and their PDFs
    // are written, so a desktop that cannot open them is told of once.
    FilesOpener openUrls;
    // Shows the PDF protocol (its file) when a conversion failed.
    std::function<void(const QString& protocolPath)> showProtocol;
};

// The picture of a section copy's picture field, checked: a regular file that
// decodes as an image. A bare name, and the base name of a Windows path, is
// taken from the program folder's "Растры".
struct PictureLoad {
    std::optional<FramePicture> picture;
    QString path;    // the file looked for
    QString status;  // the status text of a refusal
    QString message; // the message box of a refusal
};
PictureLoad loadFramePicture(const QString& fieldText, const QString& programFolder);

// Fills the ticked section copies into documents from their templates (Word
// or Writer; Excel: the drawing on screen into a workbook), writes them where
// the plan's settings say, converts them to PDF and prints them when asked,
// and then opens them. What is printed is each document's PDF: the one the
// settings keep beside it, else one made for the print in a private
// temporary folder that is removed after it.
class OfficeSectionPrinter final : public SectionPrinter {
public:
    explicit OfficeSectionPrinter(SectionPrinterServices services) : m_services(std::move(services)) {}

    // Fills every document first, then converts them all to PDF in one call
    // of the converter and hands their PDFs to the printer in one call, as the
    // settings ask, and opens the documents written in one call of the opener.
    PrintedDocuments printSections(PrintApplication application, int currentKind, int currentCopy) override;

    // Where the documents go, by the settings section (with the status text
    // of a named folder that does not exist).
    DocumentFolder documentsFolder() const;

    // "Преобразовать в формат pdf...": each document converted beside itself;
    // failures go into the PDF protocol, which is then shown. Answers how many
    // were converted.
    int convertDocumentsToPdf(const QStringList& documents);

    // A joined document converted beside itself when the settings ask for
    // PDFs, and printed when they ask for that; failures as in a print.
    // Answers the PDF written, if any, and what the print did.
    PrintedDocuments finishJoined(const QString& document);

    // The files written by the last print: documents, then their PDFs.
    const QStringList& writtenDocuments() const { return m_written; }

private:
    std::optional<QString> printCopy(PrintApplication application, int kind, int copy, const QString& folder);
    std::optional<QByteArray> templateFor(PrintApplication application, const QString& templatePath);
    std::optional<QString> settingText(const QString& key) const;
    bool settingChecked(const QString& key, bool fallback) const;
    void startRun();
    void reportMissingConverter(OfficeSuiteProgram program);
    void finishDocuments(const QStringList& documents, OfficeSuiteProgram program);
    int convertToPdf(const QStringList& documents, OfficeSuiteProgram program);
    // The documents' PDFs handed to the printer: the ones written beside them
    // when pdfsWritten, else ones made for the print alone.
    void printOnPrinter(const QStringList& documents, OfficeSuiteProgram program, bool pdfsWritten);
    std::vector<PrintDocument> pdfsForThePrint(const QStringList& documents, OfficeSuiteProgram program,
                                               const QString& folder);
    void notPrinted(const QString& status);
    // A failed conversion or print goes into the run's PDF protocol, shown at
    // the end of the command; LibreOffice's or CUPS's own words, when given,
    // on a line of their own.
    void recordFailure(const QString& text, const QString& reasonLine);
    void recordConversionFailure(const QString& text, const QString& reason = QString());
    void reportConversionFailures();
    void openDocuments(const QStringList& documents);

    SectionPrinterServices m_services;
    QStringList m_written;
    bool m_converterMissingReported = false;
    bool m_cancelled = false;
    QStringList m_printerStatus;  // what the print on the printer did, for the status line
    bool m_notPrinted = false;    // the print on the printer did not go out whole
    std::optional<Protocol> m_pdfProtocol;  // started by the run's first failure
    QHash<QString, QByteArray> m_convertedTemplates;  // templates of another format, by path
};

}  // namespace veredan
