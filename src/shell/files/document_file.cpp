#include "shell/files/document_file.h"

#include <QDir>
#include <QFileInfo>

#include "document/document_definition.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "shell/files/open_progress.h"

namespace veredan {
namespace {

const QString kNotOpened = QStringLiteral("Файл не открыт.");

QString noDocumentLinesText(const QString& path) {
    return QStringLiteral("В файле нет ни одной строки градостроительного плана: %1").arg(path);
}

// A document file far larger than any plan is refused before it is read.
constexpr qint64 kMaxDocumentBytes = 256LL * 1024 * 1024;

QString folderOf(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut);
}

QString nameWithoutExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

struct ApplyVisitor {
    DocumentSink& sink;
    bool& pagesBuilt;
    int& refused;

    void buildPagesOnce() {
        if (!pagesBuilt) {
            sink.buildSectionPages();
            pagesBuilt = true;
        }
    }
    void operator()(const SectionRecord& r) {
        sink.setCopyCount(r.kind, r.count);
        for (int c = 1; c <= r.present.size(); ++c)
            sink.setCopyPresent(r.kind, c, r.present[c - 1]);
        for (int c = 1; c <= r.printed.size(); ++c)
            sink.setCopyPrinted(r.kind, c, r.printed[c - 1]);
    }
    void operator()(const RasterRecordLine& r) { sink.setRaster(r.kind, r.copy, r.raster); }
    void operator()(const FieldValueRecord& r) {
        buildPagesOnce();
        if (!sink.setFieldValue(r.element, r.value))
            ++refused;
    }
    void operator()(const TableCellRecord& r) {
        buildPagesOnce();
        if (!sink.setTableCell(r.element, r.row, r.column, r.text, r.columnKind))
            ++refused;
    }
};

}  // namespace

QString planNameForFile(const QString& path, const DocumentOpenSettings& settings) {
    const QString folder = folderOf(path);
    const QString name = nameWithoutExtension(path);
    const QString plans = QDir(settings.programFolder).filePath(settings.plansFolder);
    if (!folder.isEmpty() && QDir::cleanPath(folder).toUpper() == QDir::cleanPath(plans).toUpper())
        return name;
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString documentFileNameProblem(const QString& path, const DocumentOpenSettings& settings) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Файл не существует. ") + path;
    if (path.size() <= 4)
        return QStringLiteral("Длина имени файла меньше необходимой.");
    if (path.right(4).toUpper() != QLatin1Char('.') + settings.documentExtension.toUpper())
        return QStringLiteral("Расширение файла не соответствует необходимому расширению *.") +
               settings.documentExtension.toLower() + QLatin1Char('.');
    return {};
}

QString openOutcomeText(int linesNotRead) {
    if (linesNotRead <= 0)
        return QStringLiteral("Файл успешно открыт.");
    return QStringLiteral("Файл открыт не полностью: не прочитано строк: %1.").arg(linesNotRead);
}

int applyDocumentContent(const DocumentFileContent& content, DocumentSink& sink, StatusSink& status,
                         qsizetype lineBreaks) {
    OpenProgress progress(lineBreaks);
    bool pagesBuilt = false;
    int refused = 0;
    ApplyVisitor visitor{sink, pagesBuilt, refused};
    qsizetype next = 0;
    for (int line = 0; line < content.linesRead; ++line) {
        if (const std::optional<QString> text = progress.beforeLine())
            status.showStatus(*text);
        for (; next < content.records.size() && content.records[next].line == line; ++next)
            std::visit(visitor, content.records[next].record);
    }
    sink.layoutAllPages();
    if (!pagesBuilt)
        sink.buildSectionPages();
    sink.finishOpening();
    return refused;
}

DocumentOpenResult openDocumentFile(const QString& path, const DocumentDefinition& definition,
                                    const DocumentOpenSettings& settings, DocumentSink& sink, StatusSink& status,
                                    Prompts& prompts) {
    DocumentOpenResult result;
    status.showStatus(QStringLiteral("Открытие файла: ") + path);
    if (const QString problem = documentFileNameProblem(path, settings); !problem.isEmpty()) {
        status.showStatus(kNotOpened);
        prompts.warn(problem);
        return result;
    }
    const TextFileRead read = readTextFile(path, kMaxDocumentBytes);
    if (!read.ok) {
        status.showStatus(kNotOpened);
        prompts.warn(QStringLiteral("Возникла ошибка при открытии файла: ") + read.error +
                     QStringLiteral(" Файл не был открыт."));
        return result;
    }
    const DocumentFileContent content = parseDocumentLines(read.lines, definition);
    // A file with not one line of the document format (random bytes, a renamed picture) is no plan: opening it
    // would replace the open document by an empty one under a wrong name.
    if (content.linesRead - content.linesSkipped <= 0) {
        status.showStatus(kNotOpened);
        prompts.warn(QStringLiteral("Возникла ошибка при открытии файла: ") + noDocumentLinesText(path) +
                     QStringLiteral(" Файл не был открыт."));
        return result;
    }

    result.planName = planNameForFile(path, settings);
    result.fileFolder = folderOf(path);
    sink.setPlanName(result.planName);
    sink.resetDocument();
    const int refused = applyDocumentContent(content, sink, status, read.lines.size());
    result.linesNotRead = content.linesSkipped + content.linesAfterEmptyLine + refused;
    status.showStatus(openOutcomeText(result.linesNotRead));
    result.opened = true;
    return result;
}

TextFileWrite saveDocumentFile(const QString& path, const DocumentDefinition& definition,
                               const DocumentSource& source, BackupOldFile backup) {
    return writeTextFile(path, documentFileLines(definition, source), backup);
}

}  // namespace veredan
