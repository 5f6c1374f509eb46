#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <iterator>
#include <optional>

#include "platform/one_name_file_dialog.h"
#include "platform/prompts.h"

namespace veredan {
namespace {

QList<QMessageBox::StandardButton> buttonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok: return {QMessageBox::Ok};
        case MessageButtons::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
        case MessageButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
        case MessageButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case MessageButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None: return QMessageBox::NoIcon;
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

Answer answerOf(int button) {
    switch (button) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        default: return Answer::Cancel;
    }
}

// A file's size as the user's file lists word it: "512 байт", "1,50 КБ",
// "3,25 МБ" (units of 1024). Qt's own Russian words it with the English units.
QString russianDataSize(qint64 bytes, const QLocale& russian) {
    static const char* const kUnits[] = {"КБ", "МБ", "ГБ", "ТБ", "ПБ", "ЭБ"};
    if (bytes < 1024) return russian.toString(bytes) + QStringLiteral(" байт");
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit + 1 < int(std::size(kUnits))) {
        value /= 1024;
        ++unit;
    }
    return russian.toString(value, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(kUnits[unit]);
}

// The file list of Qt's own file dialog with the sizes and times of its
// files and the kind of its folders in Russian ("1,50 КБ", "15.12.2026 09:15",
// "Папка"): the dialog words them in
// the system's locale, which may be another. The program's own default
// locale is left as it is (it decides the decimal point the calculations
// read and write).
class RussianFileDetails final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        // The columns of the dialog's file model: name, size, type, time.
        static const QLocale russian(QLocale::Russian, QLocale::Russia);
        if (index.column() == 1 && !files->isDir(file)) return russianDataSize(files->size(file), russian);
        // Qt's Russian has no word of its own for a folder's kind.
        if (index.column() == 2 && files->isDir(file)) return QStringLiteral("Папка");
        if (index.column() == 3) return russian.toString(files->lastModified(file), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own file dialog shows its files' details in Russian; a dialog of the
// desktop takes no model and shows them as the desktop does.
void showFileDetailsInRussian(QFileDialog& dialog) { dialog.setProxyModel(new RussianFileDetails(&dialog)); }

}  // namespace

namespace {

// The patterns of one filter entry ("*.bmp;*.jpg"), trimmed, empty ones dropped.
QStringList patternsOf(const QString& patternText) {
    QStringList patterns = patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    patterns.removeAll(QString());
    return patterns;
}

bool isWildcardPattern(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// The description without the parentheses it ends with when they hold file
// patterns only ("Растры (*.bmp, *.jpg)" gives "Растры" and *.bmp, *.jpg);
// nullopt when it ends otherwise.
struct ShownPatterns {
    QString head;
    QStringList patterns;
};
std::optional<ShownPatterns> patternsShownInDescription(const QString& description) {
    const QString trimmed = description.trimmed();
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !trimmed.endsWith(QLatin1Char(')'))) return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    const QStringList shown =
        trimmed.mid(open + 1, trimmed.size() - open - 2).split(separators, Qt::SkipEmptyParts);
    if (shown.isEmpty()) return std::nullopt;
    for (const QString& pattern : shown) {
        if (!isWildcardPattern(pattern)) return std::nullopt;
    }
    return ShownPatterns{trimmed.left(open).trimmed(), shown};
}

// Qt matches "*.*" only against names holding a dot; every file is meant.
QString matchingPattern(const QString& pattern) {
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

}  // namespace

QStringList qtFileFilters(const QString& vbFilter) {
    QStringList filters;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = patternsOf(parts[i + 1]);
        const std::optional<ShownPatterns> shown = patternsShownInDescription(parts[i]);
        if (!shown || patterns.isEmpty()) {
            filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
            continue;
        }
        // A description that already shows its patterns is not followed by
        // them again; one that shows only some of them shows them all instead.
        bool showsAll = true;
        // The dialog matches any letter case, so "*.XML" shown stands for "*.xml" too.
        for (const QString& pattern : patterns) {
            showsAll = showsAll && shown->patterns.contains(pattern, Qt::CaseInsensitive);
        }
        filters.append(showsAll ? parts[i].trimmed()
                                : shown->head + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                                      QLatin1Char(')'));
    }
    return filters;
}

QString caseInsensitivePattern(const QString& pattern) {
    QString result;
    result.reserve(pattern.size() * 4);
    for (const QChar c : pattern) {
        const bool asciiLetter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                 (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (asciiLetter) result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else result += c;
    }
    return result;
}

QStringList caseInsensitiveFileFilters(const QString& vbFilter) {
    QStringList filters;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    const QStringList shown = qtFileFilters(vbFilter);
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = patternsOf(parts[i + 1]);
        for (QString& pattern : patterns) pattern = caseInsensitivePattern(matchingPattern(pattern));
        filters.append(shown.value(i / 2) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

QString QtPrompts::caption() const {
    return m_caption.isEmpty() ? QGuiApplication::applicationDisplayName() : m_caption;
}

Answer QtPrompts::message(const MessageRequest& request) {
    QMessageBox box(iconOf(request.icon), caption(), request.text, QMessageBox::NoButton, m_parent);
    // Messages carry file names and texts read from files: never taken for markup.
    box.setTextFormat(Qt::PlainText);
    const auto buttons = buttonsOf(request.buttons);
    for (const auto button : buttons) box.addButton(button);
    const int defaultIndex = qBound(1, request.defaultButton, int(buttons.size())) - 1;
    box.setDefaultButton(buttons[defaultIndex]);
    return answerOf(box.exec());
}

std::optional<QString> QtPrompts::inputText(const QString& prompt, const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption(), prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

std::optional<int> QtPrompts::chooseColor(int initialColor) {
    const QColor initial(initialColor & 0xFF, (initialColor >> 8) & 0xFF, (initialColor >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, m_parent, caption());
    if (!chosen.isValid()) return std::nullopt;
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

std::optional<QFont> QtPrompts::chooseFont(const QFont& initialFont) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initialFont, m_parent, caption());
    if (!ok) return std::nullopt;
    return font;
}

FileDialogResult QtPrompts::chooseFiles(const FileDialogRequest& request) {
    OneNameFileDialog dialog(m_parent, request.title.isEmpty() ? caption() : request.title, request.initialFolder);
    // The dialog lists the shown filters and matches names in any letter case.
    const QStringList filters = caseInsensitiveFileFilters(request.filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.value(qBound(1, request.filterIndex, int(filters.size())) - 1));
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    showFileDetailsInRussian(dialog);
    FileDialogResult result;
    result.filterIndex = request.filterIndex;
    if (dialog.exec() != QDialog::Accepted) return result;
    result.accepted = true;
    result.files = dialog.chosenFiles();
    // The chosen filter as the dialog names it: the whole filter, or (Qt's own
    // dialog hiding the patterns) only the part it shows.
    const QString selected = dialog.selectedNameFilter();
    qsizetype chosenFilter = filters.indexOf(selected);
    if (chosenFilter < 0) chosenFilter = qtFileFilters(request.filter).indexOf(selected);
    if (chosenFilter >= 0) result.filterIndex = int(chosenFilter) + 1;
    return result;
}

std::optional<QString> QtPrompts::chooseFolder(const QString& title, const QString& initialFolder) {
    QFileDialog dialog(m_parent, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    showFileDetailsInRussian(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace veredan
