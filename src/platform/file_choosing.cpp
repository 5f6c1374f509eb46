/*
 * Runs the file and folder pickers of a grid cell or folder field, from the start folder to the
 * text written back. ChooseCellFiles() and ChooseCellFolder() ask the user, check the answer and
 * return the new text without touching the target; writeChosenFiles() and chooseFolderIntoCell()
 * write it. Several files travel between the two steps as one string with separators, so the code
 * that builds it and the code that splits it must agree on the mode. The host's remembered folders
 * are shared by the pickers and change even when the choice is then turned down.
 */
#include "platform/file_choosing.h"

#include "common/path_helpers.h"
#include "common/program_names.h"
#include "common/text_helpers.h"

#include <QFileInfo>
#include <QStringList>

namespace veredan {
namespace {

// The order of the entries matters: ChooseCellFiles() preselects one of them by its number.
const QString kAnyFileFilter = QStringLiteral(
    "Формат TIFF|*.tiff;*.tif|Документ Word|*.doc;*.docx|Документ Writer|*.odt|"
    "Графические файлы|*.jpg;*.jpeg;*.dwg;*.pdf;|Все файлы (*.*)|*.*");
const QString kPictureFilter =
    QStringLiteral("Все изображения|*.tif;*.tiff;*.jpg;*.jpeg;*.dwg;*.pdf;|Все файлы (*.*)|*.*");

const QString kNoFileChosen = QStringLiteral("Файл не выбран.");
const QString kBadCharacter = QStringLiteral("Обнаружен недопустимый символ в имени файла ");
const QString kRowOverwriteQuestion = QStringLiteral("В эту строку уже был добавлен файл. Перезаписать?");

QString oneCellQuestion() {
    return QStringLiteral(
               "В эту ячейку уже был(и) добавлен(ы) файл(ы). Выберите действие: \"Да\" - добавить, "
               "\"Нет\" - заменить, \"Отмена\" - не вписывать.") +
           QStringLiteral("\n\nИмена файлов будут разделены вертикальной чертой \"|\".\n"
                          "Удалить имя файла при необходимости Вы сможете вручную.");
}

// A lone "-" counts as an empty cell: it is replaced without a question and never joined to the
// chosen paths.
bool isEmptyCell(const QString& text) { return text.isEmpty() || text == QLatin1String("-"); }
bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }


// An empty path gives an empty folder, which the start-folder code takes as nothing remembered.
QString folderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).path(); }

QString under(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

Answer ask(Prompts& prompts, const QString& text, MessageButtons buttons) {
    return prompts.message({text, buttons, MessageIcon::Question, 1});
}

// The folder the file dialog opens in: the remembered folder, made to exist first.
QString prepareFileDialogFolder(PickerHost& host, bool anyFileMode) {
    // This is a reference into the host, so the assignments below change the remembered folder
    // itself. The wanted folder is copied before that and still wins if it exists.
    QString& remembered = host.folders().sOpenRisPath;
    const QString program = host.programFolder();
    const QString wanted = remembered.isEmpty() ? under(program, kRastersFolder) : remembered;
    if (!IsExistingFolder(remembered)) {
        remembered = under(program, anyFileMode ? host.documentsFolderName() : kRastersFolder);
        if (!IsExistingFolder(remembered)) remembered = program;
    }
    return IsExistingFolder(wanted) ? wanted : remembered;
}

// The answer for a choice not taken: with taken false, writeChosenFiles() leaves the target alone.
CellFileChoice keep(const QString& currentText, bool severalFiles) { return {currentText, severalFiles, false}; }

CellFileChoice takeOneFile(PickerHost& host, const QString& currentText, bool oneCellMode, bool anyFileMode,
                           const QString& returned) {
    Prompts& prompts = host.prompts();
    const QString path = TrimBlanks(returned);
    // Remembered before the checks, so the next dialog opens in this folder even if the file is
    // refused.
    host.folders().sOpenRisPath = folderOf(path);
    if (path.isEmpty()) {
        const QString text = anyFileMode ? kNoFileChosen : QStringLiteral("Файл изображения не выбран.");
        host.status().showStatus(text);
        prompts.warn(text);
        return keep(currentText, false);
    }
    const QString bad = host.badFileNameCharacter(path);
    if (!bad.isEmpty()) {
        prompts.warn(kBadCharacter + bad);
        host.status().showStatus(kNoFileChosen);
        return keep(currentText, false);
    }
    if (!isFile(path)) {
        host.status().showStatus(kNoFileChosen);
        prompts.warn(QStringLiteral("Файл не найден."));
        return keep(currentText, false);
    }
    QString result = path;
    if (!isEmptyCell(currentText)) {
        if (oneCellMode) {
            const Answer answer = ask(prompts, oneCellQuestion(), MessageButtons::YesNoCancel);
            if (answer == Answer::Cancel) return keep(currentText, false);
            // Yes appends: "a.pdf" and a chosen "b.pdf" give "a.pdf|b.pdf". No leaves result as
            // the new path alone, which replaces the cell. Either text is written as it stands,
            // since the choice is returned as a single file.
            if (answer == Answer::Yes) result = currentText + QLatin1Char('|') + path;
        } else if (ask(prompts, kRowOverwriteQuestion, MessageButtons::YesNo) != Answer::Yes) {
            return keep(currentText, false);
        }
    }
    host.status().showStatus(QStringLiteral("Файл успешно выбран."));
    return {result, false, true};
}

CellFileChoice takeSeveralFiles(PickerHost& host, const QString& currentText, bool oneCellMode,
                                const QStringList& files) {
    Prompts& prompts = host.prompts();
    const bool cellHasText = !isEmptyCell(currentText);
    // Yes stands for an empty cell, where nothing is asked; cellHasText below keeps it from being
    // read as "add".
    Answer answer = Answer::Yes;
    if (cellHasText) {
        answer = oneCellMode ? ask(prompts, oneCellQuestion(), MessageButtons::YesNoCancel)
                             : ask(prompts, kRowOverwriteQuestion, MessageButtons::YesNo);
        if (answer == Answer::Cancel) return keep(currentText, true);
    }
    const QString separator = oneCellMode ? QStringLiteral("|") : kRowModeFileSeparator;
    // "Add" in one cell keeps the cell's files in front; "do not overwrite" in
    // row mode keeps the current row and sends every chosen file to a new row.
    const bool keepCurrent = cellHasText && ((oneCellMode && answer == Answer::Yes) ||
                                             (!oneCellMode && answer == Answer::No));
    QString result = keepCurrent ? (oneCellMode ? currentText : separator + currentText) : QString();
    int taken = 0;
    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        // Set for each file, refused ones included, so the last file's folder is the one
        // remembered.
        host.folders().sOpenRisPath = folderOf(path);
        const QString bad = host.badFileNameCharacter(path);
        if (!bad.isEmpty()) {
            prompts.warn(QStringLiteral("Обнаружен в имени файла ") + name + QStringLiteral(" недопустимый символ  ") +
                         bad);
            // A bad file is only skipped; the others are still taken.
            continue;
        }
        if (!isFile(path)) {
            prompts.warn(QStringLiteral("Файл ") + name + QStringLiteral(" не найден."));
            continue;
        }
        result += separator + path;
        ++taken;
    }
    // When every file was refused, result may still hold the cell's old text with a row separator,
    // so the untouched current text is returned instead.
    if (taken == 0) {
        host.status().showStatus(kNoFileChosen);
        return keep(currentText, true);
    }
    host.status().showStatus(QStringLiteral("Файлы успешно выбраны."));
    return {result, true, true};
}

QString fieldStartFolder(const PickerHost& host, int element) {
    const QString text = TrimBlanks(host.fieldText(element));
    // A folder already in the field wins; the field's key picks a default only when that text
    // names no existing folder.
    if (IsExistingFolder(text)) return text;
    const QString key = host.fieldKey(element);
    const QString program = host.programFolder();
    if (key == QStringLiteral("МППутьПлана") || key == QStringLiteral("МППутьНовыхПланов") ||
        key == QStringLiteral("МППутьФайлМП")) {
        return under(program, host.plansFolderName());
    }
    if (key == QStringLiteral("МППутьДокументы")) return under(program, host.documentsFolderName());
    if (key == QStringLiteral("МППутьXMLПапка")) return under(program, kExportFolder);
    return program;
}

QString rememberedStartFolder(PickerHost& host, bool rememberAsFieldFolder) {
    RememberedFolders& folders = host.folders();
    const QString program = host.programFolder();
    const QString remembered = rememberAsFieldFolder ? folders.sFieldFolder : folders.sOpenRisPath;
    // With nothing remembered, a field starts in the program folder and a cell in the rasters
    // folder under it.
    QString start = !remembered.isEmpty()      ? remembered
                    : rememberAsFieldFolder    ? program
                                               : under(program, kRastersFolder);
    if (!IsExistingFolder(start)) {
        const QString rasters = under(program, kRastersFolder);
        folders.sOpenRisPath = IsExistingFolder(rasters) ? rasters : program;
        start = folders.sOpenRisPath;
    }
    return start;
}

}  // namespace

CellFileChoice ChooseCellFiles(PickerHost& host, const QString& currentText, bool oneCellMode, bool anyFileMode) {
    host.status().showStatus(anyFileMode ? QStringLiteral("Выберите файл...")
                                         : QStringLiteral("Выберите файл изображения..."));
    FileDialogRequest request;
    request.initialFolder = prepareFileDialogFolder(host, anyFileMode);
    request.title = anyFileMode ? QStringLiteral("Выбрать файл") : QStringLiteral("Выбрать файл изображения");
    request.filter = anyFileMode ? kAnyFileFilter : kPictureFilter;
    // Counted from one, 4 is the entry for graphic files in the any-file list and 1 is the entry
    // for all pictures in the other.
    request.filterIndex = anyFileMode ? 4 : 1;
    request.multiSelect = true;
    const FileDialogResult chosen = host.prompts().chooseFiles(request);
    if (!chosen.accepted) {
        host.status().showStatus(kNoFileChosen);
        return keep(currentText, false);
    }
    if (chosen.files.size() > 1) return takeSeveralFiles(host, currentText, oneCellMode, chosen.files);
    // value(0) turns an accepted but empty list into an empty path, which takeOneFile() reports as
    // no file chosen.
    return takeOneFile(host, currentText, oneCellMode, anyFileMode, chosen.files.value(0));
}

std::optional<QString> BrowseForFolder(Prompts& prompts, const QString& startFolder) {
    return prompts.chooseFolder(QStringLiteral("Выберите папку:"), startFolder);
}

QString ChooseCellFolder(PickerHost& host, const QString& currentText, bool rememberAsFieldFolder, int element) {
    // A negative element means a grid cell, which has no field text or key to start from.
    const QString start =
        element >= 0 ? fieldStartFolder(host, element) : rememberedStartFolder(host, rememberAsFieldFolder);
    host.status().showStatus(QStringLiteral("Выберите папку с файлами..."));
    const std::optional<QString> chosen = BrowseForFolder(host.prompts(), start);
    // Cancelling ends here silently and leaves the remembered folder as it was. An accepted answer
    // is remembered next, before the overwrite question, so answering No to that keeps the cell
    // but not the old folder.
    if (!chosen) return currentText;
    (rememberAsFieldFolder ? host.folders().sFieldFolder : host.folders().sOpenRisPath) = *chosen;
    if (chosen->isEmpty()) {
        host.status().showStatus(QStringLiteral("Папка не выбрана."));
        host.prompts().warn(QStringLiteral("Папка не выбрана."));
        return currentText;
    }
    if (!isEmptyCell(currentText) &&
        ask(host.prompts(), QStringLiteral("В эту строку уже был добавлен файл или папка. Перезаписать?"),
            MessageButtons::YesNo) != Answer::Yes) {
        return currentText;
    }
    host.status().showStatus(QStringLiteral("Папка успешно выбрана."));
    return *chosen;
}

void writeChosenFiles(CellTarget& target, const CellFileChoice& choice, bool oneCellMode) {
    if (!choice.taken) return;
    if (!choice.severalFiles) {
        target.setText(choice.text);
    } else if (oneCellMode) {
        // Only one leading bar is dropped; text that begins with the cell's kept files normally
        // has none.
        target.setText(choice.text.startsWith(QLatin1Char('|')) ? choice.text.mid(1) : choice.text);
    } else {
        // The text starts with the separator, so the first piece is empty.
        const QStringList paths = choice.text.split(kRowModeFileSeparator);
        for (qsizetype i = 1; i < paths.size(); ++i) {
            if (i == 1) target.setText(paths[i]);
            else target.appendRow(paths[i]);
        }
    }
}

void chooseFilesIntoCell(PickerHost& host, CellTarget& target, bool oneCellMode, bool anyFileMode) {
    // The mode given to the chooser must also reach the writer, because it decides which separator
    // is looked for.
    writeChosenFiles(target, ChooseCellFiles(host, target.text(), oneCellMode, anyFileMode), oneCellMode);
}

void chooseFolderIntoCell(PickerHost& host, CellTarget& target, bool rememberAsFieldFolder, int element) {
    const QString current = target.text();
    const QString chosen = ChooseCellFolder(host, current, rememberAsFieldFolder, element);
    // An unchanged text is not written, which covers a cancelled choice as well as the same folder
    // chosen again.
    if (chosen != current) target.setText(chosen);
}

}  // namespace veredan
