/*
 * Fills section copies into office documents made from templates, saves them, converts them to PDF
 * and prints them. printSections runs the whole chain: printCopy makes the documents,
 * finishDocuments converts and prints them, then the failure protocol is shown and the documents
 * are opened. convertDocumentsToPdf and finishJoined enter the chain later, with documents that
 * already exist. The steps share the list of written files and the flags for a cancel and a
 * missing converter, by which a later step learns what an earlier one did. Each command therefore
 * calls startRun first, or it would act on the state of the previous one.
 */
#include "output/printing/office_section_printer.h"

#include "common/program_names.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "output/printing/printed_document_paths.h"
#include "output/printing/section_workbook_filler.h"
#include "output/protocol/protocol.h"
#include "output/protocol/protocol_format.h"
#include "output/templates/drawing_scale.h"
#include "output/templates/print_templates.h"
#include "platform/office/office_converter.h"
#include "platform/office/office_failure_text.h"
#include "platform/office/office_package.h"
#include "platform/printing/print_run_text.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace veredan {
namespace {

constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

// Word leaves the switch by break, so the return after it serves Word and any value outside the
// enum; the other switches over the application below are built the same way.
QString extensionOf(PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: return QStringLiteral("odt");
    case PrintApplication::Excel: return QStringLiteral("xlsx");
    case PrintApplication::Word: break;
    }
    return QStringLiteral("doc");
}

// Used when a template's name has no extension of its own: the Excel default "ЧертежА2" becomes
// "ЧертежА2.xlt".
QString templateExtensionOf(PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: return QStringLiteral("ott");
    case PrintApplication::Excel: return QStringLiteral("xlt");
    case PrintApplication::Word: break;
    }
    return QStringLiteral("dot");
}

// The open format a legacy binary template is converted into first.
QString openFormatOf(PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: return QStringLiteral("odt");
    case PrintApplication::Excel: return QStringLiteral("xlsx");
    case PrintApplication::Word: break;
    }
    return QStringLiteral("docx");
}

// Word and Writer documents both go through LibreOffice Writer; Excel alone needs Calc.
OfficeSuiteProgram suiteProgramOf(PrintApplication application) {
    return application == PrintApplication::Excel ? OfficeSuiteProgram::Calc : OfficeSuiteProgram::Writer;
}

// Whether a template opens as a package of the route's own format.
bool templateFitsRoute(const OfficePackage& package, PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: {
        if (package.format() != OfficeFormat::Odf || !package.hasPart(QStringLiteral("content.xml"))) return false;
        QString error;
        const QByteArray type = package.readPart(QStringLiteral("mimetype"), &error).value_or(QByteArray());
        // A prefix test, so both "opendocument.text" and "opendocument.text-template" pass. A
        // mimetype part that cannot be read counts as empty and fails.
        return type.startsWith("application/vnd.oasis.opendocument.text");
    }
    case PrintApplication::Excel:
        // Word and Excel packages share the Ooxml format, so the main part tells them apart: a
        // Word file has no xl/workbook.xml and does not fit here.
        return package.format() == OfficeFormat::Ooxml && package.hasPart(QStringLiteral("xl/workbook.xml"));
    case PrintApplication::Word: break;
    }
    return package.format() == OfficeFormat::Ooxml && package.hasPart(QStringLiteral("word/document.xml"));
}

QString routeName(PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: return QStringLiteral("Writer");
    case PrintApplication::Excel: return QStringLiteral("Excel");
    case PrintApplication::Word: break;
    }
    return QStringLiteral("Word");
}

// The protocol's entry for a print the printer did not take: the documents
// (and the files written with them) are made all the same, and the user is
// told where they lie.
QString notPrintedEntry(const QStringList& documents, const QStringList& written, const QString& failure) {
    QStringList names;
    // The two lists can overlap: printCopy puts its documents into the written files too, while a
    // joined document is not among them. With documents "a.odt" and written "a.odt", "a.pdf" the
    // entry names "a.odt, a.pdf".
    for (const QString& file : documents + written) {
        if (!names.contains(QFileInfo(file).fileName())) names << QFileInfo(file).fileName();
    }
    return QStringLiteral("Документы сформированы и сохранены в папку %1: %2. %3")
        .arg(QDir::toNativeSeparators(QFileInfo(documents.value(0)).path()), names.join(QStringLiteral(", ")), failure);
}

// The status of a print on the printer for which no PDF could be made.
const QString kNoPdfToPrint = QStringLiteral("Не напечатано: не создан файл pdf.");

}  // namespace

// Ends in one of three ways: a blank field gives an empty result with no text, a refusal fills
// status and message, and a usable file fills picture. The caller tells a refusal by its non-empty
// status.
PictureLoad loadFramePicture(const QString& fieldText, const QString& programFolder) {
    PictureLoad load;
    const QString text = fieldText.trimmed();
    if (text.isEmpty()) return load;
    // A Windows path names a folder of another computer: only its name counts.
    const bool windowsPath = text.contains(QLatin1Char('\\'));
    const QString name = windowsPath ? text.section(QLatin1Char('\\'), -1) : text;
    // "D:\Plans\a.png" and plain "a.png" both lead to a.png in the rasters folder under
    // programFolder, while "pics/a.png" has a slash but no backslash and is used as it stands.
    load.path = (windowsPath || !name.contains(QLatin1Char('/')))
                    ? QDir(programFolder).filePath(kRastersFolder + QLatin1Char('/') + name)
                    : name;
    const QFileInfo info(load.path);
    if (!info.isFile()) {
        load.status = QStringLiteral("Файл изображения не найден.");
        load.message = QStringLiteral("Изображение не будет вставлено в документ, т.к. файл не найден: ") + load.path;
        return load;
    }
    QImageReader reader(load.path);
    // The size is invalid, with negative sides, when the reader cannot determine it; the test for
    // positive sides below catches this as well as an empty image.
    const QSize size = reader.size();
    const FileBytesRead bytes = readFileBytes(load.path, kMaxPictureBytes);
    QString reason = reader.errorString();
    const bool decodable = reader.canRead() && size.width() > 0 && size.height() > 0 && bytes.ok;
    if (!decodable) {
        // When the bytes could not be read, that error explains the refusal better than the image
        // reader's, so it takes its place.
        if (!bytes.ok) reason = bytes.error;
        load.status = QStringLiteral("Неверный формат файла изображения.");
        load.message = QStringLiteral("Произошла ошибка вставки изображения в документ из файла: ") + load.path +
                       QStringLiteral(". Возможно, такой формат изображения не поддерживается: ") +
                       info.suffix().toUpper() + QStringLiteral(". Ошибка: ") + reason;
        return load;
    }
    // The format comes from the image reader and not from the file's suffix; "jpeg" is shortened
    // so that JPEG pictures go on under the single name "jpg".
    QString format = QString::fromLatin1(reader.format()).toLower();
    if (format == QLatin1String("jpeg")) format = QStringLiteral("jpg");
    load.picture = FramePicture{bytes.bytes, format, double(size.width()), double(size.height())};
    return load;
}

// Reads a field of the settings section's first copy. Nullopt means that there is no value to go
// by: the section or field is not in the definition, the copy is not present, or the reader gives
// nothing. Callers then put in their own default. The index needs no copy offset because copy 1
// has offset 0, as in printCopy.
std::optional<QString> OfficeSectionPrinter::settingText(const QString& key) const {
    const DocumentDefinition& definition = m_services.definition;
    const int settingsKind = definition.НомерРаздела(kSettingsSectionKey);
    const int index = definition.НомерЗакладки(key);
    if (settingsKind < 0 || index < 0 || !m_services.state.copyPresent(settingsKind, 1)) return std::nullopt;
    const auto reading = m_services.reader.field(index, definition.sFieldControlKinds[index]);
    if (!reading) return std::nullopt;
    return printedFieldText(*reading);
}

bool OfficeSectionPrinter::settingChecked(const QString& key, bool fallback) const {
    const auto text = settingText(key);
    if (!text) return fallback;
    // The fallback covers a setting that cannot be read, not an empty one: once there is text,
    // anything other than exactly "Да" counts as off.
    return *text == QStringLiteral("Да");
}

void OfficeSectionPrinter::reportMissingConverter(OfficeSuiteProgram program) {
    // The flag keeps the message to one per run, however many documents need the converter.
    // convertToPdf and printOnPrinter also read it to skip work that cannot succeed.
    if (m_converterMissingReported) return;
    m_converterMissingReported = true;
    m_services.prompts.warn(missingLibreOfficeMessage(program));
}

// Gathers the folder settings on each call, so a changed setting takes effect with the next
// command. Settings that cannot be read count as empty paths, separate folders, and automatic
// saving and keeping of copies switched on.
DocumentFolder OfficeSectionPrinter::documentsFolder() const {
    DocumentFolderSettings folderSettings;
    folderSettings.documentsPath = settingText(QStringLiteral("МППутьДокументы")).value_or(QString());
    folderSettings.allFilesInOneFolder = settingChecked(QStringLiteral("МПВсеФайлыОдинПуть"), false);
    folderSettings.planPath = settingText(QStringLiteral("МППутьПлана")).value_or(QString());
    folderSettings.autoSave = settingChecked(QStringLiteral("МПАвтоСохранение"), true);
    folderSettings.keepCopies = settingChecked(QStringLiteral("МПСохранятьКопии"), true);
    return printedDocumentsFolder(m_services.programFolder, folderSettings, m_services.temporaryFolder);
}

// Must run before any other step of a command. A leftover missing-converter flag would make
// convertToPdf return 0 without trying, a leftover cancel would end the print loops at once, and
// an old protocol would be shown again. Dropping the converted templates lets a template edited
// between two commands be read afresh.
void OfficeSectionPrinter::startRun() {
    m_written.clear();
    m_converterMissingReported = false;
    m_cancelled = false;
    m_printerStatus.clear();
    m_notPrinted = false;
    m_pdfProtocol.reset();
    m_convertedTemplates.clear();
}

int OfficeSectionPrinter::convertDocumentsToPdf(const QStringList& documents) {
    startRun();
    const int converted = convertToPdf(documents, OfficeSuiteProgram::Writer);
    reportConversionFailures();
    return converted;
}

PrintedDocuments OfficeSectionPrinter::printSections(PrintApplication application, int currentKind, int currentCopy) {
    startRun();
    const DocumentFolder folder = documentsFolder();
    if (!folder.status.isEmpty()) m_services.status.showStatus(folder.status);
    QDir().mkpath(folder.path);

    const DocumentDefinition& definition = m_services.definition;
    QStringList documents;
    if (application == PrintApplication::Excel) {
        // Excel prints the drawing on screen, one sheet.
        if (currentKind >= 0 && currentKind < definition.sectionKindCount() &&
            m_services.state.copyPresent(currentKind, currentCopy)) {
            if (const auto written = printCopy(application, currentKind, currentCopy, folder.path)) documents << *written;
        }
    } else {
        // Both loops test m_cancelled, which templateFor sets inside printCopy, so a cancelled
        // template conversion ends the whole run and not just the current copy.
        for (int kind = 0; kind < definition.sectionKindCount() && !m_cancelled; ++kind) {
            if (definition.sSectionKindKeys[kind] == kSettingsSectionKey) continue;
            for (int copy = 1; copy <= m_services.state.copyCount(kind) && !m_cancelled; ++copy) {
                // Copies are numbered from 1, and a number up to copyCount may still belong to a
                // copy that is not present, hence the separate check.
                if (m_services.state.copyPresent(kind, copy) && m_services.state.copyPrinted(kind, copy)) {
                    // A copy that fails has been told of inside printCopy and is left out; the
                    // remaining copies are still made.
                    if (const auto written = printCopy(application, kind, copy, folder.path)) documents << *written;
                }
            }
        }
    }
    // The order matters: finishing may add failures to the protocol, so the protocol is shown
    // after it, and the documents are opened last. After a cancel nothing more is converted or
    // printed, but the documents already saved are still opened.
    finishDocuments(documents, suiteProgramOf(application));
    reportConversionFailures();
    openDocuments(documents);
    return {folder.path, m_written, m_cancelled, m_printerStatus.join(QLatin1Char(' ')), m_notPrinted};
}

void OfficeSectionPrinter::finishDocuments(const QStringList& documents, OfficeSuiteProgram program) {
    if (documents.isEmpty() || m_cancelled) return;
    const bool pdfs = settingChecked(QStringLiteral("МПДокументыPDF"), true);
    if (pdfs) convertToPdf(documents, program);
    // The cancel is tested again because convertToPdf may just have set it. Passing pdfs on tells
    // printOnPrinter whether to use the PDFs beside the documents or to make its own.
    if (!m_cancelled && settingChecked(QStringLiteral("МПАвтоПечать"), false)) printOnPrinter(documents, program, pdfs);
}

void OfficeSectionPrinter::openDocuments(const QStringList& documents) {
    if (documents.isEmpty() || !m_services.openUrls) return;
    QList<QUrl> urls;
    for (const QString& document : documents) urls << QUrl::fromLocalFile(document);
    m_services.openUrls(urls);
}

void OfficeSectionPrinter::reportConversionFailures() {
    // The protocol exists once recordFailure has been called in this run, so a run without
    // failures shows nothing.
    if (m_pdfProtocol && m_services.showProtocol) m_services.showProtocol(m_pdfProtocol->filePath(kPdfProtocolMode));
}

// The template as a package of the route's own format: read as it is when it
// is one, else converted by LibreOffice (a legacy binary, or a template of the
// other suite). A template that cannot be made one is refused by name.
std::optional<QByteArray> OfficeSectionPrinter::templateFor(PrintApplication application, const QString& templatePath) {
    // The path alone is enough as a key, because a run has one application and startRun empties
    // the cache. Templates that fit without conversion are not stored and are read again for each
    // copy.
    const auto cached = m_convertedTemplates.constFind(templatePath);
    if (cached != m_convertedTemplates.constEnd()) return *cached;
    const FileBytesRead templateBytes = readFileBytes(templatePath, 512LL * 1024 * 1024);
    if (!templateBytes.ok) {
        m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, templateBytes.error));
        return std::nullopt;
    }
    OfficePackage package;
    QString error;
    // A legacy binary is no package, so it goes straight to the conversion. Any other file has to
    // open as a package; if it does not, it is refused here without trying LibreOffice.
    if (detectOfficeFormat(templateBytes.bytes) != OfficeFormat::LegacyBinary) {
        if (!package.openBytes(templateBytes.bytes, &error)) {
            m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, error));
            return std::nullopt;
        }
        if (templateFitsRoute(package, application)) return templateBytes.bytes;
    }
    const QString refusal = QStringLiteral("Шаблон %1 нельзя использовать для печати в %2: ").arg(templatePath, routeName(application));
    const OfficeConversion converted =
        m_services.converter.convert(templatePath, openFormatOf(application), suiteProgramOf(application));
    if (converted.cancelled) {
        // A cancel gives no warning, since it was the user's choice; the flag makes printSections
        // stop after this copy.
        m_cancelled = true;
        return std::nullopt;
    }
    if (!converted.bytes) {
        if (converted.converterMissing) {
            reportMissingConverter(suiteProgramOf(application));
        } else {
            const OfficeFailureText failure = officeFailureText(templatePath, converted.error, suiteProgramOf(application));
            // With a reason the failure goes into the protocol as well as the message box; without
            // one the message box is all.
            if (!failure.reason.isEmpty()) recordConversionFailure(failure.message, failure.reason);
            m_services.prompts.warn(refusal + failure.message);
        }
        return std::nullopt;
    }
    OfficePackage convertedPackage;
    // The result must pass the same test as a template used directly. The || keeps
    // templateFitsRoute from being asked about a package that did not open.
    if (!convertedPackage.openBytes(*converted.bytes, &error) || !templateFitsRoute(convertedPackage, application)) {
        m_services.prompts.warn(refusal + QStringLiteral("LibreOffice не преобразовал его в формат %1.").arg(openFormatOf(application)));
        return std::nullopt;
    }
    // Stored after the check, so a refused result does not enter the cache, and the next copy with
    // this template tries the conversion again.
    m_convertedTemplates.insert(templatePath, *converted.bytes);
    return converted.bytes;
}

// Makes one document from one section copy and returns its path, or nullopt after a problem that
// ends this copy. Problems with the picture do not end it: the document is then made without the
// picture.
std::optional<QString> OfficeSectionPrinter::printCopy(PrintApplication application, int kind, int copy,
                                                       const QString& folder) {
    const DocumentDefinition& definition = m_services.definition;
    const QString kindKey = definition.sSectionKindKeys[kind];
    const QString caption = definition.sSectionKindCaptions[kind];
    // The reader numbers the fields of each copy in blocks of 1000: copy 1 starts at 0, copy 3 at
    // 2000. Field indexes must stay below 1000 or the blocks would overlap. The offset is for the
    // reader alone; the definition is asked with the plain index.
    const int base = (copy - 1) * 1000;

    // The template: the section's template field, else the kind's standard one.
    QString templateName;
    // The lookup key is "ШБ" and the caption without its asterisks. remove changes a string in
    // place, so it works on a copy and leaves caption whole for the file name below.
    const int templateField = definition.НомерЗакладки(QStringLiteral("ШБ") + QString(caption).remove(QLatin1Char('*')));
    if (templateField >= 0) {
        if (const auto reading = m_services.reader.field(base + templateField, definition.sFieldControlKinds[templateField])) {
            templateName = reading->text.trimmed();
        }
    }
    if (templateName.isEmpty()) {
        templateName = application == PrintApplication::Excel ? QStringLiteral("ЧертежА2") : kindKey;
    }
    // The suffix is looked for in the last path component, cut at either kind of slash, so a dot
    // in a folder name does not count: for Writer "forms.v2\plan" becomes "forms.v2\plan.ott".
    const QString fileName = templateName.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    if (QFileInfo(fileName).suffix().isEmpty()) templateName += QLatin1Char('.') + templateExtensionOf(application);
    const QString templatePath = locateTemplateFile(templateName, m_services.programFolder);
    if (!QFileInfo(templatePath).isFile()) {
        m_services.prompts.warn(QStringLiteral("Не найден файл шаблона: ") + templatePath);
        return std::nullopt;
    }
    const std::optional<QByteArray> templateBytes = templateFor(application, templatePath);
    // No message here: templateFor has already warned the user or noted the cancel.
    if (!templateBytes) return std::nullopt;
    OfficePackage package;
    QString error;
    // The package is opened from the bytes anew for each copy, so every copy starts from the
    // unfilled template even when the bytes come from the cache.
    if (!package.openBytes(*templateBytes, &error)) {
        m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, error));
        return std::nullopt;
    }

    const bool dashes = settingChecked(QStringLiteral("МППечататьПрочерки"), true);
    const SectionContent content = collectSectionContent(definition, kind, copy, m_services.reader, dashes);

    std::optional<FramePicture> picture;
    const int pictureField = definition.НомерЗакладки(QStringLiteral("КР") + kindKey + QStringLiteral("Чертеж"));
    if (pictureField >= 0 && definition.sFieldKeys[pictureField].startsWith(QStringLiteral("КР"))) {
        const auto reading = m_services.reader.field(base + pictureField, definition.sFieldControlKinds[pictureField]);
        const PictureLoad load = loadFramePicture(reading ? reading->text : QString(), m_services.programFolder);
        // A refused picture is told in the status line and in a message box, and picture stays
        // empty while the filling goes on.
        if (!load.status.isEmpty()) {
            m_services.status.showStatus(load.status);
            m_services.prompts.warn(load.message);
        }
        picture = load.picture;
    }

    const FilledDocument filled = application == PrintApplication::Excel
                                      ? fillSectionWorkbook(package, content, picture)
                                      : fillSectionDocument(package, content, picture);
    // An error here ends the copy before anything is written, whereas a picture problem is a
    // status text and the document is still saved.
    if (!filled.error.isEmpty()) {
        m_services.prompts.warn(QStringLiteral("Не удается заполнить документ по шаблону %1: %2").arg(templatePath, filled.error));
        return std::nullopt;
    }
    if (!filled.pictureProblem.isEmpty()) m_services.status.showStatus(filled.pictureProblem);

    const bool keepCopies = settingChecked(QStringLiteral("МПСохранятьКопии"), true);
    const QString target = printedDocumentTarget(
        printedDocumentPath(folder, m_services.planName, caption, copy, extensionOf(application)), keepCopies);
    const FileBytesWrite written = writeFileBytes(target, filled.bytes);
    if (!written.ok) {
        m_services.prompts.warn(QStringLiteral("Не удается сохранить документ %1: %2").arg(target, written.error));
        return std::nullopt;
    }
    showFileNotice(m_services.prompts, written.notice);
    // Recorded after a successful write, and with the path really used, from which the PDF's path
    // is derived later.
    m_written << target;
    return target;
}

int OfficeSectionPrinter::convertToPdf(const QStringList& documents, OfficeSuiteProgram program) {
    // If converting a template has already shown that LibreOffice is missing, another attempt
    // would fail the same way, so the whole step is skipped.
    if (m_converterMissingReported || documents.isEmpty()) return 0;
    std::vector<OfficeFileJob> jobs;
    // printedPdfPath also gives the path that printOnPrinter later looks up among the written
    // files, so both places must go on using the same function.
    for (const QString& document : documents) jobs.push_back({document, printedPdfPath(document)});
    const OfficeFilesConversion pdf = m_services.converter.convertFiles(jobs, QStringLiteral("pdf"), program);
    if (pdf.converterMissing) {
        reportMissingConverter(program);
        return 0;
    }
    // There is no return here: PDFs finished before the cancel are still added to the written
    // files and counted.
    if (pdf.cancelled) m_cancelled = true;
    showFileNotices(m_services.prompts, pdf.notices);
    m_written << pdf.written;
    const auto failed = [&](const QString& source, const QString& message) {
        const OfficeFailureText failure = officeFailureText(source, message, program);
        recordConversionFailure(
            QStringLiteral("Документ %1 не преобразован в формат pdf. %2").arg(QDir::toNativeSeparators(source), failure.message),
            failure.reason);
    };
    for (const OfficeFileFailure& failure : pdf.failures) failed(failure.source, failure.message);
    if (!pdf.error.isEmpty()) {
        for (const OfficeFileJob& job : jobs) {
            // An error of the whole call names no document, so it is recorded for each one whose
            // PDF was not written.
            if (!pdf.written.contains(job.target)) failed(job.source, pdf.error);
        }
    }
    return int(pdf.written.size());
}

void OfficeSectionPrinter::printOnPrinter(const QStringList& documents, OfficeSuiteProgram program, bool pdfsWritten) {
    if (m_converterMissingReported) {
        // Without LibreOffice no PDF was made; the user has been told why.
        notPrinted(kNoPdfToPrint);
        return;
    }
    // Declared at function level because the folder is deleted with this object: inside the branch
    // that fills it, the PDFs would be gone before the printer got them.
    std::optional<QTemporaryDir> madeForThePrint;  // PDFs made for the print alone, removed after it
    std::vector<PrintDocument> pdfs;
    if (pdfsWritten) {
        for (const QString& document : documents) {
            const QString pdf = printedPdfPath(document);
            // Asks what this run wrote and not whether the file exists, so a PDF left there by an
            // earlier run is not printed in place of one that failed.
            if (m_written.contains(pdf)) {
                pdfs.push_back({pdf, QFileInfo(document).fileName()});
            } else {
                // Why its PDF was not made is in the protocol already.
                recordFailure(QStringLiteral("Документ %1 не напечатан: его файл pdf не создан.")
                                  .arg(QDir::toNativeSeparators(document)),
                              {});
                notPrinted(kNoPdfToPrint);
            }
        }
    } else if (!madeForThePrint.emplace().isValid()) {
        recordFailure(QStringLiteral("Документы не напечатаны: не удается создать временную папку для файлов pdf "
                                     "(%1). Освободите место на диске и напечатайте документы снова.")
                          .arg(madeForThePrint->errorString()),
                      {});
        notPrinted(kNoPdfToPrint);
    } else {
        pdfs = pdfsForThePrint(documents, program, madeForThePrint->path());
    }
    // When there is nothing to print, the reasons have already been recorded, so the printer is
    // not called with an empty list.
    if (m_cancelled || pdfs.empty()) return;

    const PrintRun run = m_services.printer.printOnDefaultPrinter(pdfs);
    const PrintRunText told = printRunText(run);
    if (run.end == PrintEnd::Cancelled) {
        m_cancelled = true;
    } else if (run.end == PrintEnd::Printed) {
        // Notes on documents left out for want of a PDF may be in the list already; the printer's
        // result goes in front of them. m_notPrinted stays set in that case, as the print was not
        // complete.
        m_printerStatus.prepend(told.status);
    } else {
        recordFailure(notPrintedEntry(documents, m_written, told.message),
                      told.reason.isEmpty() ? QString() : printServiceReasonLine(told.reason));
        // When the printer itself fails, its status replaces the note on missing PDFs, so the
        // status line gives one cause.
        m_printerStatus.removeAll(kNoPdfToPrint);
        notPrinted(told.status);
    }
}

// PDFs of the documents made for the print alone, into folder; a document
// that cannot be converted is told and left out.
std::vector<PrintDocument> OfficeSectionPrinter::pdfsForThePrint(const QStringList& documents,
                                                                 OfficeSuiteProgram program, const QString& folder) {
    std::vector<OfficeFileJob> jobs;
    for (int i = 0; i < documents.size(); ++i) {
        // Numbered names (1.pdf, 2.pdf) keep documents with the same file name from overwriting
        // each other in the one folder. The printer is given the document's own name separately.
        jobs.push_back({documents[i], QDir(folder).filePath(QStringLiteral("%1.pdf").arg(i + 1))});
    }
    const OfficeFilesConversion converted = m_services.converter.convertFiles(jobs, QStringLiteral("pdf"), program);
    std::vector<PrintDocument> pdfs;
    // On a cancel even the PDFs already made are dropped, and the caller prints nothing.
    if (converted.cancelled) {
        m_cancelled = true;
        return pdfs;
    }
    if (converted.converterMissing) {
        reportMissingConverter(program);
        notPrinted(kNoPdfToPrint);
        return pdfs;
    }
    for (const OfficeFileJob& job : jobs) {
        if (converted.written.contains(job.target)) {
            pdfs.push_back({job.target, QFileInfo(job.source).fileName()});
            continue;
        }
        QString why = converted.error;
        for (const OfficeFileFailure& failure : converted.failures) {
            // A failure reported for this very document is more exact than the error of the whole
            // call, so it takes precedence.
            if (failure.source == job.source) why = failure.message;
        }
        const OfficeFailureText failure = officeFailureText(job.source, why, program);
        recordConversionFailure(QStringLiteral("Документ %1 не напечатан: не удалось создать для печати его файл pdf. %2")
                                    .arg(QDir::toNativeSeparators(job.source), failure.message),
                                failure.reason);
        notPrinted(kNoPdfToPrint);
    }
    return pdfs;
}

void OfficeSectionPrinter::notPrinted(const QString& status) {
    m_notPrinted = true;
    // Several documents can fail for the same cause; each status text is kept once so that the
    // joined status line does not repeat itself.
    if (!m_printerStatus.contains(status)) m_printerStatus << status;
}

void OfficeSectionPrinter::recordConversionFailure(const QString& text, const QString& reason) {
    recordFailure(text, reason.isEmpty() ? QString() : officeReasonLine(reason));
}

void OfficeSectionPrinter::recordFailure(const QString& text, const QString& reasonLine) {
    const auto write = [this](ProtocolCall call) {
        showFileNotice(m_services.prompts, m_pdfProtocol->WriteProtocol(call).notice);
    };
    // The first failure of a run creates the protocol and writes its start entry before its own
    // text; later ones are added to the same protocol. The emplace must come before write, which
    // uses the protocol at once.
    if (!m_pdfProtocol) {
        m_pdfProtocol.emplace(m_services.programFolder);
        write(ProtocolCall::start(kPdfProtocolMode, m_services.planName));
    }
    write(ProtocolCall::freeText(kPdfProtocolMode, text, kErrorSeverity));
    if (!reasonLine.isEmpty()) write(ProtocolCall::freeText(kPdfProtocolMode, reasonLine, kErrorSeverity));
}

// Joined documents go through Writer. The document itself is not added to the written files, so
// the result lists just its PDF, and it is not opened here.
PrintedDocuments OfficeSectionPrinter::finishJoined(const QString& document) {
    startRun();
    finishDocuments({document}, OfficeSuiteProgram::Writer);
    reportConversionFailures();
    return {QFileInfo(document).path(), m_written, m_cancelled, m_printerStatus.join(QLatin1Char(' ')), m_notPrinted};
}

}  // namespace veredan
