/*
 * Applies the one-folder check box in two steps: it sets which folder fields can be edited and
 * then, if fill is set, moves the folder between the plan name and the plan folder field. The
 * first step depends on the box alone and can be repeated without harm. The second rewrites
 * planName, so it belongs to a real switch of the box.
 */
#include "shell/page_settings/single_folder_option.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "shell/plan_names.h"

namespace veredan {
namespace {

// A field of copy 1 (its element number is its field index); -1 when absent.
int settingsField(const DocumentPages& pages, const QString& key) {
    return pages.definition().НомерЗакладки(key);
}

void setEditable(const DocumentPages& pages, const QString& key, bool editable) {
    const int element = settingsField(pages, key);
    if (element < 0)
        return;
    // The main control may be one of three edit classes, so each is tried in turn; a null or
    // different control fails all three casts and is left as it is. Read-only, unlike disabled,
    // still lets the user select and copy the path.
    QWidget* main = pages.control(element, kElementMain);
    if (auto* edit = qobject_cast<QLineEdit*>(main))
        edit->setReadOnly(!editable);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(main))
        text->setReadOnly(!editable);
    else if (auto* rich = qobject_cast<QTextEdit*>(main))
        rich->setReadOnly(!editable);
    if (QWidget* button = pages.control(element, kElementButton))
        button->setEnabled(editable);
}

}  // namespace

QString folderPartOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // Without this case "/a" would give left(0), an empty text, and look like a name without
    // folder.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void ApplySingleFolderOption(DocumentPages& pages, bool fill, QString& planName, const PlanFolders& folders) {
    const int option = settingsField(pages, QStringLiteral("МПВсеФайлыОдинПуть"));
    const std::optional<bool> checked = option < 0 ? std::nullopt : pages.fieldChecked(option);
    if (!checked)
        return;
    const bool oneFolder = *checked;
    setEditable(pages, QStringLiteral("МППутьПлана"), oneFolder);
    setEditable(pages, QStringLiteral("МППутьНовыхПланов"), oneFolder);
    setEditable(pages, QStringLiteral("МППутьФайлМП"), !oneFolder);
    setEditable(pages, QStringLiteral("МППутьДокументы"), !oneFolder);
    setEditable(pages, QStringLiteral("МППутьXMLПапка"), !oneFolder);
    if (!fill)
        return;

    // Cleaned so that the comparison below ignores spelling: "/v/plans/" and "/v/plans" count as
    // the same folder.
    const QString standardPlans = QDir::cleanPath(folders.plansFolder);
    const int planFolderField = settingsField(pages, QStringLiteral("МППутьПлана"));
    if (oneFolder) {
        QString path = planName;
        // With the plans folder "/v/plans" a bare "North" becomes "/v/plans/North", so the field
        // receives "/v/plans" rather than an empty text.
        if (folderPartOf(path).isEmpty())
            path = standardPlans + QLatin1Char('/') + path;
        if (planFolderField >= 0)
            pages.setFieldText(planFolderField, folderPartOf(path));
        planName = documentDisplayName(path);
    } else {
        QString folder = planFolderField >= 0 ? pages.fieldText(planFolderField).value_or(QString()) : QString();
        if (QDir::cleanPath(folder) == standardPlans)
            folder.clear();
        // The slash is added to a non-empty folder only, or a bare name would turn into a path in
        // the root. "/work" and "North" give "/work/North"; with the standard folder or no field
        // the name stays "North".
        if (!folder.isEmpty())
            folder += QLatin1Char('/');
        planName = folder + documentDisplayName(planName);
    }
}

}  // namespace veredan
