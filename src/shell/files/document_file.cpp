#include "shell/files/document_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include "common/cyrillic_codepages.h"
#include "document/document_definition.h"
#include "platform/file_notice.h"
#include "platform/files/save_messages.h"
#include "platform/long_work.h"
#include "platform/memory_release.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"
#include "platform/text_file_lines.h"
#include "shell/files/document_snapshot.h"
#include "shell/files/open_progress.h"
#include "shell/files/plan_lock_messages.h"

namespace veredan {
namespace {

const QString kNotOpened = QStringLiteral("Файл не открыт.");

// A document file far larger than any plan is refused before it is read.
constexpr qint64 kMaxDocumentBytes = 256LL * 1024 * 1024;
// Lines read between two reports of progress.
constexpr qsizetype kLinesPerReport = 4096;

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
    const QMap<int, int>& tableRows;
    bool pagesBuilt = false;
    int refused = 0;  // lines the sink refused
    // Per kind, the highest copy an earlier section line flagged: a later
    // line of the kind with fewer flags clears the rest.
    QMap<int, int> presentFlagged = {};
    QMap<int, int> printedFlagged = {};

    void buildPagesOnce() {
        if (pagesBuilt)
            return;
        sink.buildSectionPages();
        pagesBuilt = true;
        for (auto it = tableRows.cbegin(); it != tableRows.cend(); ++it)
            sink.setTableRowCount(it.key(), it.value());
    }
    // Sets the copies' flags from the line and clears those an earlier line
    // of the kind set beyond them.
    void setFlags(int kind, const QList<bool>& flags, QMap<int, int>& flagged,
                  void (DocumentSink::*set)(int, int, bool)) {
        const int earlier = flagged.value(kind, 0);
        const int given = int(flags.size());
        for (int c = 1; c <= std::max(given, earlier); ++c)
            (sink.*set)(kind, c, c <= given && flags[c - 1]);
        flagged[kind] = given;
    }
    void operator()(const SectionRecord& r) {
        sink.setCopyCount(r.kind, r.count);
        setFlags(r.kind, r.present, presentFlagged, &DocumentSink::setCopyPresent);
        // A line without printed flags leaves them as they are.
        if (!r.printed.isEmpty())
            setFlags(r.kind, r.printed, printedFlagged, &DocumentSink::setCopyPrinted);
    }
    void operator()(const RasterRecordLine& r) { sink.setRaster(r.kind, r.copy, *r.raster); }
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

// Where a line's value stands, as the user sees it: the field's caption, or
// the table's caption with the row and the column's caption, and the section
// copy when it is not the first.
QString placeOfLine(const DocumentDefinition& definition, const DocumentLineOrigin& origin) {
    const auto quoted = [](const QString& text) { return QStringLiteral("«") + text.trimmed() + QStringLiteral("»"); };
    const QString copy = origin.copy > 1 ? QStringLiteral(" (экземпляр %1)").arg(origin.copy) : QString();
    if (origin.rasterKind >= 0)
        return QStringLiteral("путь растра раздела ") + quoted(definition.sSectionKindKeys.value(origin.rasterKind)) + copy;
    if (origin.field < 0)
        return QStringLiteral("заголовок файла");
    const QString caption = definition.sFieldCaptions.value(origin.field).trimmed();
    const QString section = quoted(definition.sFieldSectionKinds.value(origin.field));
    if (origin.row < 0)
        return QStringLiteral("поле ") + quoted(caption.isEmpty() ? definition.sFieldKeys.value(origin.field) : caption) +
               copy;
    // A table without a caption of its own is the table of its section's page.
    const QString table = caption.isEmpty() ? QStringLiteral("таблица раздела ") + section
                                            : QStringLiteral("таблица ") + quoted(caption);
    return table + copy + QStringLiteral(", строка %1, столбец ").arg(origin.row) +
           quoted(definition.sColumnCaptions.value(origin.columnRow));
}

// "«²», «×»": each character quoted, a surrogate pair kept whole.
QString quotedCharacters(const QString& characters) {
    QStringList quoted;
    for (qsizetype c = 0; c < characters.size();) {
        const qsizetype length = characters[c].isHighSurrogate() && c + 1 < characters.size() ? 2 : 1;
        quoted.append(QStringLiteral("«") + characters.mid(c, length) + QStringLiteral("»"));
        c += length;
    }
    return quoted.join(QStringLiteral(", "));
}

// Where a folder on the way to the path is one the user may not enter (the
// path answers EACCES, that folder can be looked at): why the path cannot be
// reached, ending in what the user may do ("" where no folder keeps it out).
QString folderNotEnteredReason(const QString& path, const QString& whatToDo) {
    const auto statError = [](const QString& name) {
        struct stat info {};
        return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? 0 : errno;
    };
    if (statError(path) != EACCES) return {};
    QString folder = QFileInfo(path).absolutePath();
    for (int error = statError(folder); error != 0; error = statError(folder)) {
        if (error != EACCES || QFileInfo(folder).isRoot()) return {};
        folder = QFileInfo(folder).absolutePath();
    }
    return QStringLiteral("Нет доступа к папке ") + QuotedPath(folder) + QStringLiteral(": ее нельзя открыть. ") +
           whatToDo + QStringLiteral("попросите владельца папки или администратора открыть вам доступ к ней.");
}

// The message for a file name that cannot be a document file, or "" when the
// name passes: the file exists (as a regular file, in folders the user may
// enter), the name is longer than four characters and ends in "." and the
// extension in any letter case.
QString documentFileNameProblem(const QString& path, const DocumentOpenSettings& settings) {
    if (const QString closed = folderNotEnteredReason(path, QStringLiteral("Чтобы открыть план, ")); !closed.isEmpty())
        return closed;
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Файл не существует. ") + path;
    if (path.size() <= 4)
        return QStringLiteral("Длина имени файла меньше необходимой.");
    if (path.right(4).toUpper() != QLatin1Char('.') + settings.documentExtension.toUpper())
        return QStringLiteral("Расширение файла не соответствует необходимому расширению *.") +
               settings.documentExtension.toLower() + QLatin1Char('.');
    return {};
}

// The status text at the end of a read.
QString openOutcomeText(int linesNotRead) {
    if (linesNotRead <= 0)
        return QStringLiteral("Файл успешно открыт.");
    return QStringLiteral("Файл открыт не полностью: не прочитано строк: %1.").arg(linesNotRead);
}

}  // namespace

std::optional<int> applyDocumentContent(DocumentFileContent& content, DocumentSink& sink, StatusSink& status,
                                        qsizetype lineBreaks, WorkProgress& work) {
    OpenProgress progress(lineBreaks);
    ApplyVisitor visitor{sink, content.tableRows};

    for (int line = 0; line < content.linesRead; ++line) {
        if (const std::optional<QString> text = progress.beforeLine())
            status.showStatus(*text);
        if (line % 1024 == 0) {
            work.advance(line);
            if (work.cancelRequested()) return std::nullopt;
        }
        // Each record is let go once applied: the records and the filled
        // pages are not held whole at once.
        for (; !content.records.empty() && content.records.front().line == line; content.records.pop_front())
            std::visit(visitor, content.records.front().record);
    }
    work.advance(content.linesRead);
    sink.layoutAllPages();
    visitor.buildPagesOnce();
    sink.finishOpening();
    return visitor.refused;
}

QString planNameForFile(const QString& path, const DocumentOpenSettings& settings) {
    const QString folder = folderOf(path);
    const QString name = nameWithoutExtension(path);
    const QString plans = QDir(settings.programFolder).filePath(settings.plansFolder);
    if (!folder.isEmpty() && QDir::cleanPath(folder).toUpper() == QDir::cleanPath(plans).toUpper())
        return name;
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

DocumentOpenResult openDocumentFile(const QString& path, const DocumentDefinition& definition,
                                    const DocumentOpenSettings& settings, DocumentSink& sink, StatusSink& status,
                                    Prompts& prompts, LongWorkRunner* longWork, const FileCalls& calls) {
    DocumentOpenResult result;
    status.showStatus(QStringLiteral("Открытие файла: ") + path);
    if (const QString problem = documentFileNameProblem(path, settings); !problem.isEmpty()) {
        status.showStatus(kNotOpened);
        prompts.warn(problem);
        return result;
    }
    GivenOrInlineRunner runner(longWork);
    QString problem;  // why the file cannot be opened, for the user
    FileNotice readNotice;
    qsizetype lineBreaks = 0;
    DocumentFileContent content;
    // Read and parsed off the window's thread: a Cancel heard meanwhile stops the work, and the run answers it.
    const bool cancelled = !runner.run([&](WorkProgress& progress) {
        // The plan's bytes are read whole, one version of it, and its lock given back before it is parsed: the
        // parse holds up no save and no other read. Its lines are then parsed a block of bytes at a time.
        // A save of the plan cut short is finished first (a torn plan is never read), and a save under way
        // waited for, the wait shown and stopped by Cancel.
        TextFileLines file(
            path, kMaxDocumentBytes, calls, [&] { return progress.cancelRequested(); },
            [&](bool byReaders) { progress.beginStage(waitingForFileStage(byReaders), 0); });
        readNotice = file.notice();
        result.fromCopy = file.fromCopy();
        if (!file.ok()) {
            problem = file.error();
            return;
        }
        progress.beginStage(QStringLiteral("Чтение файла..."), file.size());
        DocumentLineParser parser(definition);
        for (QString line; file.next(line);) {
            parser.addLine(line);
            if (++lineBreaks % kLinesPerReport == 0) {
                progress.advance(file.position());
                if (progress.cancelRequested()) return;
            }
        }
        progress.advance(file.size());
        content = parser.takeContent();
    });
    ReleaseFreedMemory();
    // A file with not one line of the document format (random bytes, a renamed picture) is no plan: opening it
    // would replace the open document by an empty one under a wrong name.
    if (!cancelled && !readNotice.refused && problem.isEmpty()) {
        if (content.linesRead - content.linesSkipped <= 0)
            problem = QStringLiteral("В файле нет ни одной строки градостроительного плана: %1").arg(path);
        else if (const QString tooLarge = documentContentProblem(content); !tooLarge.isEmpty())
            problem = path + QStringLiteral(": ") + tooLarge;
    }
    if (cancelled || readNotice.refused || !problem.isEmpty()) status.showStatus(kNotOpened);
    // What the look found and did (a save of the plan cut short, finished) is told whatever comes of the open:
    // cancelled, failed or refused, the plan stays as the look left it. A plan the look keeps from use (torn beyond
    // repair, a save of it under way all the wait) is told as the look tells it.
    showFileNotice(prompts, readNotice);
    if (cancelled || readNotice.refused) return result;
    if (!problem.isEmpty()) {
        prompts.warn(QStringLiteral("Возникла ошибка при открытии файла: ") + problem +
                     QStringLiteral(" Файл не был открыт."));
        return result;
    }

    const QString planName = planNameForFile(path, settings);
    result.fileFolder = folderOf(path);
    std::optional<int> refused;
    bool abandoned = false;
    runner.runHere([&](WorkProgress& progress) {
        // A Cancel pressed as the reading ended is heard as the filling
        // begins: nothing has changed yet, so the open plan stays.
        progress.beginStage(QStringLiteral("Заполнение страниц..."), content.linesRead);
        if (progress.cancelRequested())
            return;
        // From the reset on the old plan is gone: the filling goes to its end,
        // unless the program is to close meanwhile.
        progress.offerCancel(false);
        progress.allowStopToClose(true);
        sink.setPlanName(planName);
        sink.resetDocument();
        refused = applyDocumentContent(content, sink, status, lineBreaks, progress);
        abandoned = !refused;
    });
    result.linesNotRead = content.linesSkipped + content.linesAfterEmptyLine + refused.value_or(0);
    content = DocumentFileContent();
    ReleaseFreedMemory();
    if (!refused) {
        status.showStatus(kNotOpened);
        DocumentOpenResult notOpened;
        notOpened.abandoned = abandoned;
        return notOpened;
    }
    status.showStatus(openOutcomeText(result.linesNotRead));
    result.opened = true;
    return result;
}

QString unwritableTextsQuestion(const QList<UnwritableText>& texts) {
    constexpr qsizetype kPlacesShown = 10;
    QString text = QStringLiteral("Некоторые символы нельзя записать в файл плана (кодировка Windows-1251):");
    for (qsizetype i = 0; i < std::min(texts.size(), kPlacesShown); ++i) {
        text += QStringLiteral("\n") + texts[i].place + QStringLiteral(": ") + quotedCharacters(texts[i].characters);
    }
    if (texts.size() > kPlacesShown)
        text += QStringLiteral("\nи еще мест: %1").arg(texts.size() - kPlacesShown);
    text += QStringLiteral("\n\nЗаписать эти символы знаком «?»? Нет - план не сохраняется.");
    return text;
}

DocumentFileWrite saveDocumentFile(const QString& path, const DocumentDefinition& definition,
                                   const DocumentSource& source, BackupOldFile backup, UnwritableCharacters unwritable,
                                   LongWorkRunner* longWork, const FileCalls& calls) {
    GivenOrInlineRunner runner(longWork);
    std::optional<DocumentSnapshot> snapshot;
    runner.runHere([&](WorkProgress& progress) {
        progress.offerCancel(false);
        progress.beginStage(QStringLiteral("Сбор значений плана..."), savedTableRows(definition, source));
        snapshot.emplace(definition, source, progress);
    });
    DocumentFileWrite result;
    runner.run([&](WorkProgress& progress) {
        progress.offerCancel(false);
        // Each line is encoded as it is made: the plan's text is never held
        // whole, only its bytes, in blocks that are never copied to grow.
        constexpr qsizetype kBlockBytes = 4 * 1024 * 1024;
        QByteArrayList bytes{QByteArray()};
        bytes.back().reserve(kBlockBytes);
        writeDocumentFileLines(
            definition, *snapshot,
            [&](QString& line, const DocumentLineOrigin& origin) {
                if (!fitsWindows1251(line)) {
                    if (unwritable == UnwritableCharacters::Refuse) {
                        // Named in the same pass; from the first one on nothing is written.
                        result.unwritable.append({placeOfLine(definition, origin), charactersOutsideWindows1251(line)});
                        bytes.clear();
                        return;
                    }
                    line = withWindows1251Substitutes(line);
                }
                if (!result.unwritable.isEmpty())
                    return;
                if (bytes.back().size() + line.size() + 2 > kBlockBytes) {
                    bytes.append(QByteArray());
                    bytes.back().reserve(std::max(kBlockBytes, line.size() + 2));
                }
                bytes.back() += encodeWindows1251(line).bytes;
                bytes.back() += "\r\n";
            },
            progress);
        if (!result.unwritable.isEmpty())
            return;
        progress.beginStage(QStringLiteral("Запись файла..."), 0);
        static_cast<TextFileWrite&>(result) = writeEncodedTextFile(path, bytes, backup, calls, &progress);
    });
    if (!result.unwritable.isEmpty())
        result.error = QStringLiteral("Некоторые символы нельзя записать в кодировке Windows-1251.");
    else if (const QString closed =
                 result.ok ? QString() : folderNotEnteredReason(path, QStringLiteral("Сохраните план в другую папку или "));
             !closed.isEmpty())
        result.error = closed;
    snapshot.reset();
    ReleaseFreedMemory();
    return result;
}

}  // namespace veredan
