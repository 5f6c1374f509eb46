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
#include "platform/office/office_package.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace veredan {
namespace {

const QString kSettingsKey = QStringLiteral("Настройки");
constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

QString extensionOf(PrintApplication application) {
    switch (application) {
    case PrintApplication::Writer: return QStringLiteral("odt");
    case PrintApplication::Excel: return QStringLiteral("xlsx");
    case PrintApplication::Word: break;
    }
    return QStringLiteral("doc");
}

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

OfficeSuiteProgram suiteProgramOf(PrintApplication application) {
    return application == PrintApplication::Excel ? OfficeSuiteProgram::Calc : OfficeSuiteProgram::Writer;
}

}  // namespace

PictureLoad loadFramePicture(const QString& fieldText, const QString& programFolder) {
    PictureLoad load;
    const QString text = fieldText.trimmed();
    if (text.isEmpty()) return load;
    // A Windows path names a folder of another computer: only its name counts.
    const bool windowsPath = text.contains(QLatin1Char('\\'));
    const QString name = windowsPath ? text.section(QLatin1Char('\\'), -1) : text;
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
    const QSize size = reader.size();
    const FileBytesRead bytes = readFileBytes(load.path, kMaxPictureBytes);
    QString reason = reader.errorString();
    const bool decodable = reader.canRead() && size.width() > 0 && size.height() > 0 && bytes.ok;
    if (!decodable) {
        if (!bytes.ok) reason = bytes.error;
        load.status = QStringLiteral("Неверный формат файла изображения.");
        load.message = QStringLiteral("Произошла ошибка вставки изображения в документ из файла: ") + load.path +
                       QStringLiteral(". Возможно, такой формат изображения не поддерживается: ") +
                       info.suffix().toUpper() + QStringLiteral(". Ошибка: ") + reason;
        return load;
    }
    QString format = QString::fromLatin1(reader.format()).toLower();
    if (format == QLatin1String("jpeg")) format = QStringLiteral("jpg");
    load.picture = FramePicture{bytes.bytes, format, double(size.width()), double(size.height())};
    return load;
}

std::optional<QString> OfficeSectionPrinter::settingText(const QString& key) const {
    const DocumentDefinition& definition = m_services.definition;
    const int settingsKind = definition.НомерРаздела(kSettingsKey);
    const int index = definition.НомерЗакладки(key);
    if (settingsKind < 0 || index < 0 || !m_services.state.copyPresent(settingsKind, 1)) return std::nullopt;
    const auto reading = m_services.reader.field(index, definition.sFieldControlKinds[index]);
    if (!reading) return std::nullopt;
    return printedFieldText(*reading);
}

bool OfficeSectionPrinter::settingChecked(const QString& key, bool fallback) const {
    const auto text = settingText(key);
    if (!text) return fallback;
    return *text == QStringLiteral("Да");
}

void OfficeSectionPrinter::reportMissingConverter(OfficeSuiteProgram program) {
    if (m_converterMissingReported) return;
    m_converterMissingReported = true;
    m_services.prompts.warn(missingLibreOfficeMessage(program));
}

DocumentFolder OfficeSectionPrinter::documentsFolder() const {
    DocumentFolderSettings folderSettings;
    folderSettings.documentsPath = settingText(QStringLiteral("МППутьДокументы")).value_or(QString());
    folderSettings.allFilesInOneFolder = settingChecked(QStringLiteral("МПВсеФайлыОдинПуть"), false);
    folderSettings.planPath = settingText(QStringLiteral("МППутьПлана")).value_or(QString());
    folderSettings.autoSave = settingChecked(QStringLiteral("МПАвтоСохранение"), true);
    folderSettings.keepCopies = settingChecked(QStringLiteral("МПСохранятьКопии"), true);
    return printedDocumentsFolder(m_services.programFolder, folderSettings, m_services.temporaryFolder);
}

int OfficeSectionPrinter::convertDocumentsToPdf(const QStringList& documents) {
    m_converterMissingReported = false;
    m_pdfFailures = 0;
    int converted = 0;
    for (const QString& document : documents) {
        if (convertToPdf(document, OfficeSuiteProgram::Writer)) ++converted;
    }
    reportConversionFailures();
    return converted;
}

void OfficeSectionPrinter::printSections(PrintApplication application, int currentKind, int currentCopy) {
    m_written.clear();
    m_converterMissingReported = false;
    m_pdfFailures = 0;
    const DocumentFolder folder = documentsFolder();
    if (!folder.status.isEmpty()) m_services.status.showStatus(folder.status);
    QDir().mkpath(folder.path);

    const DocumentDefinition& definition = m_services.definition;
    if (application == PrintApplication::Excel) {
        // Excel prints the drawing on screen, one sheet.
        if (currentKind >= 0 && currentKind < definition.sectionKindCount() &&
            m_services.state.copyPresent(currentKind, currentCopy)) {
            printCopy(application, currentKind, currentCopy, folder.path);
        }
        reportConversionFailures();
        return;
    }

    for (int kind = 0; kind < definition.sectionKindCount(); ++kind) {
        if (definition.sSectionKindKeys[kind] == kSettingsKey) continue;
        for (int copy = 1; copy <= m_services.state.copyCount(kind); ++copy) {
            if (m_services.state.copyPresent(kind, copy) && m_services.state.copyPrinted(kind, copy)) {
                printCopy(application, kind, copy, folder.path);
            }
        }
    }
    reportConversionFailures();
}

void OfficeSectionPrinter::reportConversionFailures() {
    if (m_pdfFailures > 0 && m_services.showProtocol) {
        m_services.showProtocol(Protocol(m_services.programFolder).filePath(kPdfProtocolMode));
    }
}

void OfficeSectionPrinter::printCopy(PrintApplication application, int kind, int copy, const QString& folder) {
    const DocumentDefinition& definition = m_services.definition;
    const QString kindKey = definition.sSectionKindKeys[kind];
    const QString caption = definition.sSectionKindCaptions[kind];
    const int base = (copy - 1) * 1000;

    // The template: the section's template field, else the kind's standard one.
    QString templateName;
    const int templateField = definition.НомерЗакладки(QStringLiteral("ШБ") + QString(caption).remove(QLatin1Char('*')));
    if (templateField >= 0) {
        if (const auto reading = m_services.reader.field(base + templateField, definition.sFieldControlKinds[templateField])) {
            templateName = reading->text.trimmed();
        }
    }
    if (templateName.isEmpty()) {
        templateName = application == PrintApplication::Excel ? QStringLiteral("ЧертежА2") : kindKey;
    }
    const QString fileName = templateName.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    if (QFileInfo(fileName).suffix().isEmpty()) templateName += QLatin1Char('.') + templateExtensionOf(application);
    const QString templatePath = locateTemplateFile(templateName, m_services.programFolder);
    if (!QFileInfo(templatePath).isFile()) {
        m_services.prompts.warn(QStringLiteral("Не найден файл шаблона: ") + templatePath);
        return;
    }

    OfficePackage package;
    QString error;
    const FileBytesRead templateBytes = readFileBytes(templatePath, 512LL * 1024 * 1024);
    if (!templateBytes.ok) {
        m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, templateBytes.error));
        return;
    }
    QByteArray bytes = templateBytes.bytes;
    if (detectOfficeFormat(bytes) == OfficeFormat::LegacyBinary) {
        const OfficeConversion converted =
            m_services.converter.convert(templatePath, openFormatOf(application), suiteProgramOf(application));
        if (!converted.bytes) {
            if (converted.converterMissing) {
                reportMissingConverter(suiteProgramOf(application));
            } else {
                m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, converted.error));
            }
            return;
        }
        bytes = *converted.bytes;
    }
    if (!package.openBytes(bytes, &error)) {
        m_services.prompts.warn(QStringLiteral("Не удается прочитать файл шаблона %1: %2").arg(templatePath, error));
        return;
    }

    const bool dashes = settingChecked(QStringLiteral("МППечататьПрочерки"), true);
    const SectionContent content = collectSectionContent(definition, kind, copy, m_services.reader, dashes);

    std::optional<FramePicture> picture;
    const int pictureField = definition.НомерЗакладки(QStringLiteral("КР") + kindKey + QStringLiteral("Чертеж"));
    if (pictureField >= 0 && definition.sFieldKeys[pictureField].startsWith(QStringLiteral("КР"))) {
        const auto reading = m_services.reader.field(base + pictureField, definition.sFieldControlKinds[pictureField]);
        const PictureLoad load = loadFramePicture(reading ? reading->text : QString(), m_services.programFolder);
        if (!load.status.isEmpty()) {
            m_services.status.showStatus(load.status);
            m_services.prompts.warn(load.message);
        }
        picture = load.picture;
    }

    const FilledDocument filled = application == PrintApplication::Excel
                                      ? fillSectionWorkbook(package, content, picture)
                                      : fillSectionDocument(package, content, picture);
    if (!filled.error.isEmpty()) {
        m_services.prompts.warn(QStringLiteral("Не удается заполнить документ по шаблону %1: %2").arg(templatePath, filled.error));
        return;
    }
    if (!filled.pictureProblem.isEmpty()) m_services.status.showStatus(filled.pictureProblem);

    const bool keepCopies = settingChecked(QStringLiteral("МПСохранятьКопии"), true);
    const QString target = printedDocumentTarget(
        printedDocumentPath(folder, m_services.planName, caption, copy, extensionOf(application)), keepCopies);
    const FileBytesWrite written = writeFileBytes(target, filled.bytes);
    if (!written.ok) {
        m_services.prompts.warn(QStringLiteral("Не удается сохранить документ %1: %2").arg(target, written.error));
        return;
    }
    m_written << target;
    if (m_services.openUrl) m_services.openUrl(QUrl::fromLocalFile(target));
    if (settingChecked(QStringLiteral("МПДокументыPDF"), true)) convertToPdf(target, suiteProgramOf(application));
    if (settingChecked(QStringLiteral("МПАвтоПечать"), false)) printOnPrinter(target, suiteProgramOf(application));
}

bool OfficeSectionPrinter::convertToPdf(const QString& document, OfficeSuiteProgram program) {
    if (m_converterMissingReported) return false;
    const OfficeConversion pdf = m_services.converter.convert(document, QStringLiteral("pdf"), program);
    if (pdf.converterMissing) {
        reportMissingConverter(program);
        return false;
    }
    const QFileInfo info(document);
    const QString target = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
    QString problem = pdf.error;
    if (pdf.bytes) {
        const FileBytesWrite written = writeFileBytes(target, *pdf.bytes);
        if (written.ok) return true;
        problem = written.error;
    }
    recordConversionFailure(QStringLiteral("Документ %1 не преобразован в формат pdf: %2").arg(document, problem));
    return false;
}

void OfficeSectionPrinter::printOnPrinter(const QString& document, OfficeSuiteProgram program) {
    if (m_converterMissingReported) return;
    const OfficePrinting printed = m_services.converter.printOnDefaultPrinter(document, program);
    if (printed.converterMissing) {
        reportMissingConverter(program);
    } else if (!printed.error.isEmpty()) {
        recordConversionFailure(QStringLiteral("Документ %1 не напечатан: %2").arg(document, printed.error));
    }
}

void OfficeSectionPrinter::recordConversionFailure(const QString& text) {
    Protocol protocol(m_services.programFolder);
    if (m_pdfFailures++ == 0) protocol.WriteProtocol(ProtocolCall::start(kPdfProtocolMode, m_services.planName));
    protocol.WriteProtocol(ProtocolCall::freeText(kPdfProtocolMode, text, kErrorSeverity));
}

}  // namespace veredan
