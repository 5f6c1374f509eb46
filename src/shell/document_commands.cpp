#include "shell/document_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStatusBar>

#include "common/path_helpers.h"
#include "platform/file_notice.h"
#include "platform/prompts.h"
#include "platform/qt_long_work.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "platform/text_file.h"
#include "platform/files/write_failure.h"
#include "shell/document_operations.h"
#include "shell/files/agreed_file_calls.h"
#include "shell/files/held_plan_folder.h"
#include "shell/files/name_at_save.h"
#include "shell/files/plan_path.h"
#include "shell/main_window.h"
#include "shell/plan_names.h"
#include "shell/recent_files.h"

namespace veredan {

namespace {

const QString kDocumentFilter = QStringLiteral("Градостроительный план (*.vrd)|*.vrd|Все файлы (*.*)|*.*|");
const QString kNoFileChosen = QStringLiteral("Файл не был выбран.");
const QString kNotSaved = QStringLiteral("Файл не сохранен.");
const QString kNoFileName = QStringLiteral("Не указано имя файла. ");

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Another window or program held the file's lock all the while the save waited for its turn.
// reading: only reads of the file (another window's open, another program's read) held it.
QString busyFileMessage(const QString& path, bool reading) {
    if (reading)
        return QStringLiteral("План не сохранен: файл ") + quoted(QDir::toNativeSeparators(path)) +
               QStringLiteral(" сейчас читает другое окно программы или другая программа. Сохраните план еще раз, "
                              "когда чтение закончится.");
    return QStringLiteral("План не сохранен: файл ") + quoted(QDir::toNativeSeparators(path)) +
           QStringLiteral(" сейчас сохраняет другое окно программы (или другая программа держит его). Сохраните план "
                          "еще раз, когда то сохранение закончится: перед записью программа спросит, заменить ли "
                          "сохраненное там.");
}

// held: another program held the backup for the whole wait; widerTo: it gives them more than the plan; else its
// name is taken.
QString backupKeptElsewhereMessage(const QString& path, const QString& keptIn, bool held,
                                   const std::vector<GivenMore>& widerTo) {
    if (held) return QStringLiteral("План сохранен. ") + backupNotAtItsNameWarning(backupPathFor(path), keptIn, true);
    if (!widerTo.empty())
        return QStringLiteral("План сохранен. ") + backupWiderThanPlanWarning(backupPathFor(path), keptIn, widerTo);
    return QStringLiteral("План сохранен. Прежний вариант файла сохранен в файле ") +
           quoted(QDir::toNativeSeparators(keptIn)) +
           QStringLiteral(": имя резервной копии ") + quoted(QDir::toNativeSeparators(backupPathFor(path))) +
           QStringLiteral(" занято папкой или файлом другого пользователя, который нельзя ни заменить, ни переписать.");
}

// No backup was kept: its copy could not be made (notMadeError, the system's reason; at: the step that failed), or
// no name would take it.
QString backupNotKeptMessage(const QString& path, int notMadeError, FileReplacement::BackupNotKept::At at) {
    if (notMadeError != 0)
        return QStringLiteral("План сохранен. ") + backupNotMadeWarning(backupPathFor(path), notMadeError, at) +
               QStringLiteral(" Прежний вариант плана не сохранен нигде.");
    return QStringLiteral("План сохранен, но резервная копия не сделана: имя ") +
           quoted(QDir::toNativeSeparators(backupPathFor(path))) +
           QStringLiteral(" занято папкой или файлом другого пользователя, который нельзя ни заменить, ни переписать, и сохранить копию "
                          "под своим именем тоже не удалось. Прежний вариант плана не сохранен нигде.");
}

}  // namespace

DocumentCommands::DocumentCommands(MainWindow& window, DocumentOperations& document)
    : m_window(window), m_document(document) {
    m_fileGuard.setClock(window.context().lockClock);
    m_fileGuard.setLongWait(window.context().files().lockWaitMilliseconds());
}

QString DocumentCommands::plansFolder() const { return m_window.context().folder(kPlansFolder); }

void DocumentCommands::refreshTitle() {
    const QString caption = windowCaption(m_window.fileNameBox()->text(), m_window.isModified());
    m_window.setWindowTitle(m_fileGuard.readOnly() ? caption + QStringLiteral(" (только для чтения)") : caption);
}

void DocumentCommands::rememberRecentFile() {
    QString entry = m_window.fileNameBox()->text().trimmed();
    if (entry.isEmpty()) return;
    if (m_document.allFilesInOneFolder() && !hasFolderPart(entry)) {
        entry = NormalizeFolderPath(m_document.planFolder() + QLatin1Char('/') + entry);
    }
    SettingsStore* settings = m_window.context().settings;
    QStringList entries = withRecentEntryFirst(settings ? readRecentEntries(*settings) : QStringList(), entry);
    if (settings) storeRecentEntries(*settings, entries);
    showRecentEntries(*m_window.toolbar(), entries);
}

bool DocumentCommands::openFile(const QString& path, bool markModified) {
    // A wait for the plan's lock longer than the window's thread makes is shown with Cancel.
    QtLongWorkRunner lockWait(&m_window, QStringLiteral("Открытие файла"));
    lockWait.watchProgress(m_window.context().openProgressWatcher);
    if (!m_fileGuard.beforeOpening(path, *m_window.context().prompts, &lockWait)) {
        m_window.status().showStatus(QStringLiteral("Файл не открыт."));
        return false;
    }
    // The read looks for a save of the plan cut short and waits for a save under way off the window's thread, the
    // wait shown with Cancel; it gets one whole version of the plan, or none.
    const DocumentRead read = m_document.readDocumentFile(path);
    switch (read) {
    case DocumentRead::Replaced:
        break;
    case DocumentRead::ReplacedFromCopy:
        m_fileGuard.openReadOnly();
        break;
    case DocumentRead::Untouched:
        m_fileGuard.openingFailed();
        return false;
    case DocumentRead::Abandoned:
        // The program closes while the pages are filled: they carry neither
        // plan whole, and a new plan takes their place so that nothing can
        // save them over either.
        m_fileGuard.openingFailed();
        {
            const bool wasLoading = m_window.documentLoading();
            m_window.setDocumentLoading(true);
            startNewPlan();
            m_window.setDocumentLoading(wasLoading);
        }
        m_window.status().showStatus(QStringLiteral("Файл не открыт."));
        return false;
    }
    m_fileGuard.opened(path);
    m_documentFile = path;
    m_window.fileNameBox()->setText(planNameOfFile(path, plansFolder(), m_document.allFilesInOneFolder()));
    m_window.setModified(markModified);
    refreshTitle();
    rememberRecentFile();
    return true;
}

void DocumentCommands::openCommand() {
    m_document.hideOverlayEditors();
    if (!askToSave()) return;
    StatusSink& status = m_window.status();
    status.showStatus(QStringLiteral("Выберите файл для открытия..."));

    QString& openPath = m_window.rememberedFolders().sOpenPath;
    if (!QFileInfo(openPath).isDir()) {
        openPath = QFileInfo(plansFolder()).isDir() ? plansFolder() : m_window.context().programFolder;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Открыть");
    request.filter = kDocumentFilter;
    request.initialFolder = openPath;
    const FileDialogResult chosen = m_window.context().prompts->chooseFiles(request);
    if (!chosen.accepted || chosen.files.isEmpty()) {
        status.showStatus(kNoFileChosen);
        return;
    }
    const QString name = chosen.files.constFirst().trimmed();
    if (hasFolderPart(name)) openPath = QFileInfo(name).path();
    if (name.isEmpty()) {
        status.showStatus(kNoFileChosen);
        m_window.context().prompts->warn(kNoFileChosen);
        return;
    }
    openFile(name, false);
}

void DocumentCommands::openRecentEntry(const QString& itemText) {
    const QString entry = itemText.trimmed();
    if (entry.isEmpty()) return;
    const QString path = planFileOf(entry, plansFolder());
    if (!askToSave()) return;
    openFile(path, false);
}

void DocumentCommands::createDocument() {
    if (!askToSave()) return;
    StatusSink& status = m_window.status();
    status.showStatus(QStringLiteral("Идет создание нового файла..."));
    startNewPlan();
    status.showStatus(QStringLiteral("Новый файл успешно создан."));
}

void DocumentCommands::startNewPlan() {
    m_document.resetToNewDocument();
    m_fileGuard.closed();

    const QString programFolder = m_window.context().programFolder;
    const TextFileRead tables = readTextFile(programFolder + QStringLiteral("/tabl.txt"), 16LL * 1024 * 1024);
    if (tables.ok) {
        for (const DefaultTableRows& table : parseDefaultTables(tables.lines.join(QStringLiteral("\r\n")))) {
            m_document.fillDefaultTable(table);
        }
    }
    m_document.finishNewDocument();

    const QString folder = newPlanFolder(m_document.planFilesFolder(), plansFolder(), programFolder);
    const QString name = firstFreePlanName(folder, kNewPlanName);
    m_window.fileNameBox()->setText(folder == plansFolder() ? name : folder + QLatin1Char('/') + name);
    m_documentFile.clear();
    m_window.setModified(false);
    refreshTitle();
    m_document.rememberSettingsValues();
}

bool DocumentCommands::saveCommand() {
    Prompts& prompts = *m_window.context().prompts;
    const QString name = m_window.fileNameBox()->text().trimmed();
    if (name.isEmpty()) {
        prompts.warn(kNoFileName + kNotSaved);
        m_window.status().showStatus(kNotSaved);
        return false;
    }
    return savePlanFile(planFileToSave(name), true, SavePath::PlanName);
}

QString DocumentCommands::planFileToSave(const QString& name) const {
    QString path = planFileOf(name, plansFolder());
    if (hasFolderPart(name)) {
        if (QFileInfo(path).isRelative()) path = plansFolder() + QLatin1Char('/') + path;
    } else if (m_document.allFilesInOneFolder()) {
        // The plan's own folder, when it is a folder here: a plan made on
        // another machine may name one that does not exist (a Windows path).
        // Then the plan goes back to the file it came from.
        const QString folder = NormalizeFolderPath(m_document.planFolder().trimmed());
        if (QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir()) path = planFileOf(name, folder);
        else if (!m_documentFile.isEmpty() && documentDisplayName(m_documentFile) == name) return m_documentFile;
    }
    // The file the plan came from may carry its extension in capitals.
    if (!m_documentFile.isEmpty() && withoutDocumentExtension(m_documentFile) == withoutDocumentExtension(path)) {
        path = m_documentFile;
    }
    return path;
}

bool DocumentCommands::saveAsCommand() {
    Prompts& prompts = *m_window.context().prompts;
    FileDialogRequest request;
    request.title = QStringLiteral("Сохранить как");
    request.filter = kDocumentFilter;
    request.save = true;
    request.initialFolder = m_documentFile.isEmpty() ? plansFolder() : QFileInfo(m_documentFile).path();
    request.fileName = documentDisplayName(m_window.fileNameBox()->text().trimmed());
    const FileDialogResult chosen = prompts.chooseFiles(request);
    const QString chosenPath = chosen.accepted && !chosen.files.isEmpty() ? chosen.files.constFirst().trimmed() : QString();
    if (chosenPath.isEmpty()) {
        m_window.status().showStatus(kNotSaved);
        return false;
    }
    // The dialog has confirmed replacing the file it names; a name that gets
    // the extension added names another file, which is confirmed here.
    const bool extensionAdded = !chosenPath.endsWith(QStringLiteral(".vrd"), Qt::CaseInsensitive);
    const QString path = extensionAdded ? chosenPath + QStringLiteral(".vrd") : chosenPath;
    if (!savePlanFile(path, extensionAdded, SavePath::Chosen)) return false;
    m_window.fileNameBox()->setText(planNameOfFile(path, plansFolder(), m_document.allFilesInOneFolder()));
    refreshTitle();
    return true;
}

bool DocumentCommands::confirmTarget(const QString& path) {
    if (SamePlanFile(path, m_documentFile) || !QFileInfo::exists(path)) return true;
    const Answer answer = m_window.context().prompts->message(
        {QStringLiteral("Файл ") + quoted(path) + QStringLiteral(" уже существует. Заменить его?"),
         MessageButtons::YesNo, MessageIcon::Question, 2});
    return answer == Answer::Yes;
}

bool DocumentCommands::tellLinkUnderName(const QString& file) {
    const QString leadsTo = LinkUnderName(file);
    if (leadsTo.isEmpty()) return false;
    m_window.context().prompts->message(
        {linkUnderNameMessage(file, leadsTo), MessageButtons::Ok, MessageIcon::Exclamation, 1});
    m_window.status().showStatus(kNotSaved);
    return true;
}

bool DocumentCommands::tellPlanFolderMoved(const QString& file) {
    if (file != m_fileGuard.planFile()) return false;
    const std::optional<MovedPlanFolder> moved = PlanFolderMoved(file, m_fileGuard.planFolder());
    if (!moved) return false;
    m_window.context().prompts->message(
        {MovedPlanFolderMessage(*moved), MessageButtons::Ok, MessageIcon::Exclamation, 1});
    m_window.status().showStatus(kNotSaved);
    return true;
}

bool DocumentCommands::refusedFileName(const QString& path) {
    // The name checked is the one written, with its extension, whatever route names it: `ООО "Б"` is saved as
    // `ООО "Б".vrd`. A name that ends in "/" names a folder: nothing before the extension is no name.
    const QString fileName = QFileInfo(path).fileName();
    QString badCharacter;
    CheckFileNameChars(fileName, badCharacter, false);
    QString refusal;
    if (withoutDocumentExtension(fileName).trimmed().isEmpty()) refusal = kNoFileName;
    else if (!badCharacter.isEmpty())
        refusal = QStringLiteral("Имя файла содержит недопустимый символ: ") + badCharacter + QLatin1Char(' ');
    if (refusal.isEmpty()) return false;
    m_window.context().prompts->warn(refusal + kNotSaved);
    m_window.status().showStatus(kNotSaved);
    return true;
}

bool DocumentCommands::commitCellEditor() { return m_document.commitPlacedEditor(); }

bool DocumentCommands::savePlanFile(const QString& path, bool askBeforeReplacing, SavePath from) {
    StatusSink& status = m_window.status();
    if (refusedFileName(path)) return false;
    // What a cell editor shows is saved with the plan. A value its cell does not take (the commit's checks) leaves
    // the cell as leaving it would, and what the commit told of it is told again beside the save's outcome.
    const auto forgetNotice = qScopeGuard([this] { m_editorNotice.clear(); });
    {
        const QMetaObject::Connection telling = QObject::connect(
            m_window.statusBar(), &QStatusBar::messageChanged, m_window.statusBar(), [this](const QString& text) {
                if (!text.isEmpty()) m_editorNotice = text;
            });
        const bool committed = commitCellEditor();
        QObject::disconnect(telling);
        if (!committed) {
            status.showStatus(kNotSaved);
            return false;
        }
    }
    // The plan's own file is written where it lay when the plan was opened or last saved (a link the user opened it
    // through was followed then, once); another file is resolved now. A link under that name is never written
    // through, whatever the questions below are answered: the save's calls refuse one put there meanwhile too.
    const QString file = path == m_documentFile ? m_fileGuard.planFile() : RealPlanPath(path);
    // Nor does Ctrl+S write it into another folder than the one it was opened from, whatever now stands at that
    // path; "Сохранить как" writes it where the path the user chose leads now.
    const bool intoHeldFolder = from == SavePath::PlanName && file == m_fileGuard.planFile();
    if ((intoHeldFolder && tellPlanFolderMoved(file)) || tellLinkUnderName(file)) return false;
    if ((askBeforeReplacing && !confirmTarget(path)) || !m_fileGuard.beforeSaving(file, *m_window.context().prompts)) {
        status.showStatus(kNotSaved);
        return false;
    }
    // With all files of the plan in one folder, the plan's folder is the one
    // it is written to; the file carries it.
    const bool oneFolder = m_document.allFilesInOneFolder();
    const QString oldPlanFolder = m_document.planFolder();
    const QString newPlanFolder = QFileInfo(path).absolutePath();
    if (oneFolder && newPlanFolder != oldPlanFolder) m_document.setPlanFolder(newPlanFolder);
    const auto keepOldPlanFolder = [&] {
        if (oneFolder && newPlanFolder != oldPlanFolder) m_document.setPlanFolder(oldPlanFolder);
    };

    // Characters the file cannot hold are never lost unasked.
    std::optional<DocumentWriteResult> written = writeAgreedFile(file, intoHeldFolder, UnwritableCharacters::Refuse);
    if (written && !written->unwritable.isEmpty()) {
        const Answer answer = m_window.context().prompts->message(
            {unwritableTextsQuestion(written->unwritable), MessageButtons::YesNo, MessageIcon::Question, 2});
        written = answer == Answer::Yes
                      ? writeAgreedFile(file, intoHeldFolder, UnwritableCharacters::WriteAsQuestionMarks)
                      : std::nullopt;
    }
    if (!written) {
        keepOldPlanFolder();
        status.showStatus(kNotSaved);
        return false;
    }
    return afterPlanWritten(path, file, intoHeldFolder, *written, keepOldPlanFolder);
}

std::optional<DocumentWriteResult> DocumentCommands::writeAgreedFile(const QString& path, bool intoHeldFolder,
                                                                     UnwritableCharacters unwritable) {
    for (;;) {
        const std::optional<FileIdentity> folder =
            intoHeldFolder ? m_fileGuard.planFolder().now().folder : std::nullopt;
        const AgreedFileCalls calls(m_window.context().files(), path, m_fileGuard.agreedStamp(), folder,
                                    path == m_fileGuard.planFile() ? m_fileGuard.rightsForReplacement() : std::nullopt);
        DocumentWriteResult written = m_document.writeDocumentFile(path, unwritable, calls);
        if (!written.busy || !calls.changedWhileWaiting()) return written;
        if (!m_fileGuard.replaceChangedFile(path, *m_window.context().prompts)) return std::nullopt;
    }
}

bool DocumentCommands::afterPlanWritten(const QString& path, const QString& file, bool intoHeldFolder,
                                        const DocumentWriteResult& written,
                                        const std::function<void()>& keepOldPlanFolder) {
    StatusSink& status = m_window.status();
    Prompts& prompts = *m_window.context().prompts;
    // A save cut short that the write's look, under its lock, found and finished (or that keeps the file from use:
    // kept as it is for its owner to see to, this plan to be saved under another name): told whatever the write did.
    showFileNotice(prompts, written.notice);
    if (written.ok) {
        QtLongWorkRunner lockWait(&m_window, QStringLiteral("Сохранение файла"));
        m_fileGuard.saved(file, prompts, &lockWait, intoHeldFolder);
        m_documentFile = path;
        m_window.setModified(false);
        refreshTitle();
        m_document.storeRememberedSectionValues();
    } else {
        keepOldPlanFolder();
    }
    const int droppedListItems = m_document.writeValueLists();
    m_document.writeTableSettings();
    if (written.cancelled) {
        status.showStatus(QStringLiteral("Сохранение отменено: план не записан."));
        return false;
    }
    if (written.busy) {
        prompts.message({busyFileMessage(path, written.busyReading), MessageButtons::Ok, MessageIcon::Exclamation, 1});
        status.showStatus(written.busyReading ? QStringLiteral("Файл не сохранен: его читает другое окно программы.")
                                              : QStringLiteral("Файл не сохранен: его сохраняет другое окно программы."));
        return false;
    }
    // The folder swapped for another while the questions were answered or the save ran: told as before it.
    if (!written.ok && intoHeldFolder && tellPlanFolderMoved(file)) return false;
    if (!written.ok && written.notice.refused && !written.targetReadOnly) {
        status.showStatus(kNotSaved);
        return false;
    }
    if (!written.ok) {
        QString text;
        // A link put under the name during the save is why, whatever the save answered: told with where it leads.
        if (const QString leadsTo = LinkUnderName(file); !leadsTo.isEmpty()) {
            text = linkUnderNameMessage(file, leadsTo);
            if (!written.newContentKeptIn.isEmpty())
                text += QStringLiteral(" Сохранявшийся вариант записан в файл ") +
                        quoted(QDir::toNativeSeparators(written.newContentKeptIn)) + QLatin1Char('.');
        } else {
            text = QStringLiteral("Не удалось сохранить файл ") + quoted(path) + QLatin1Char('.');
            // The user (or whoever gave the file its rights) may have said the file is not to be changed.
            const QString reason = written.targetReadOnly ? readOnlyFileReason(UnderPlanName::at(file).owner)
                                                          : written.error;
            if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
        }
        if (!written.oldContentKeptIn.isEmpty()) text += QLatin1Char(' ') + oldContentKeptIn(written.oldContentKeptIn);
        prompts.message({text, MessageButtons::Ok, MessageIcon::Exclamation, 1});
        status.showStatus(kNotSaved);
        return false;
    }
    if (written.noBackupForLongName && !m_toldNoBackup.contains(path)) {
        m_toldNoBackup.insert(path);
        prompts.warn(noBackupForLongNameWarning(QFileInfo(backupPathFor(path)).fileName()));
    }
    // A backup that is not where the user looks for it is told in the status line, and in a message (where kept
    // under the user's own name, when this save made that file).
    QString done = QStringLiteral("Файл успешно сохранен.");
    if (written.backupNotKept) {
        prompts.message({backupNotKeptMessage(path, written.backupNotMadeError, written.backupNotMadeAt),
                         MessageButtons::Ok, MessageIcon::Exclamation, 1});
        done = QStringLiteral("Файл сохранен без резервной копии: прежний вариант не сохранен нигде.");
    } else if (!written.backupKeptIn.isEmpty()) {
        // Where another's backup cannot take the old content: a box when the user's own is first made, whichever
        // editor made it; the status line alone for the saves that reuse it.
        if (written.backupKeptInMadeNow)
            prompts.message({backupKeptElsewhereMessage(path, written.backupKeptIn, written.backupHeld,
                                                        written.backupWiderTo),
                             MessageButtons::Ok, MessageIcon::Information, 1});
        done = QStringLiteral("Файл успешно сохранен. Резервная копия - в файле ") +
               quoted(QFileInfo(written.backupKeptIn).fileName()) + QLatin1Char('.');
    }
    if (droppedListItems > 0) {
        done += QStringLiteral(" В списки значений не записано значений с символами вне кодировки Windows-1251: %1.")
                    .arg(droppedListItems);
    }
    // What went wrong after the file was written is told beside the success, not as a failure.
    if (!written.warning.isEmpty()) done += QLatin1Char(' ') + written.warning;
    if (!m_editorNotice.isEmpty()) done += QLatin1Char(' ') + m_editorNotice;
    status.showStatus(done);
    return true;
}

void DocumentCommands::releasePlanLock() { m_fileGuard.releaseLock(); }

bool DocumentCommands::askToSave() {
    // What a cell editor shows is a change of the plan: it is in its cell, and the plan marked, before the question.
    if (!commitCellEditor()) return false;
    if (!m_window.isModified()) return true;
    const QString name = documentDisplayName(m_window.fileNameBox()->text().trimmed());
    const Answer answer = m_window.context().prompts->message(
        {QStringLiteral("Сохранить изменения в плане ") + quoted(name) + QLatin1Char('?'),
         MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    if (answer == Answer::Cancel) return false;
    // A save that fails keeps the document: it must not be discarded unsaved.
    if (answer == Answer::Yes) return saveCommand();
    return true;
}

void DocumentCommands::firstActivation() {
    if (m_firstActivationDone) return;
    m_firstActivationDone = true;
    const QString file = existingPlanFile(plansFolder(), kNewPlanName + QStringLiteral(" 1"));
    if (file.isEmpty()) return;
    openStartPlan(file);
}

void DocumentCommands::openStartPlan(const QString& path) {
    m_firstActivationDone = true;
    m_window.setDocumentLoading(true);
    // While it is read, the window names the plan it opens, not the new plan
    // made before it; a plan that does not open gives the name back.
    const QString newPlanName = m_window.fileNameBox()->text();
    m_window.fileNameBox()->setText(planNameOfFile(path, plansFolder(), m_document.allFilesInOneFolder()));
    refreshTitle();
    m_window.status().showStatus(QStringLiteral("Открытие файла: ") + path);
    if (!openFile(path, false)) {
        m_window.fileNameBox()->setText(newPlanName);
        refreshTitle();
    }
    m_window.setDocumentLoading(false);
}

}  // namespace veredan
