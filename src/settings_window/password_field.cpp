#include "settings_window/password_field.h"

#include <QLineEdit>
#include <QVariant>

#include "document/document_pages.h"
#include "document/element_registry.h"

namespace veredan {
namespace {

// Marks a field whose placeholder already follows its edits.
constexpr char kWatchedProperty[] = "veredanPasswordPlaceholderWatched";

QLineEdit* passwordEdit(const DocumentPages& pages, int element) {
    return qobject_cast<QLineEdit*>(pages.control(element, kElementMain));
}

}  // namespace

void ShowLoadedPasswordField(DocumentPages& pages, int element, bool recordStored) {
    QLineEdit* edit = passwordEdit(pages, element);
    if (!edit) return;
    edit->clear();  // also clears the modified flag: a loaded field is untouched
    edit->setPlaceholderText(recordStored ? kPasswordPlaceholderText : QString());
    if (edit->property(kWatchedProperty).toBool()) return;
    edit->setProperty(kWatchedProperty, true);
    // An edit by the user (typing, paste, cut, undo) replaces the stored
    // password, so the placeholder no longer tells the truth; the program's
    // own writes leave the field unmodified and keep it.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (edit->isModified()) edit->setPlaceholderText(QString());
    });
}

std::optional<QString> PasswordToStore(const DocumentPages& pages, int element) {
    const QLineEdit* edit = passwordEdit(pages, element);
    if (!edit) return std::nullopt;
    if (!edit->isModified() && edit->text().isEmpty()) return std::nullopt;
    return edit->text();
}

bool KeepsStoredPassword(const DocumentPages& pages, int element) {
    const QLineEdit* edit = passwordEdit(pages, element);
    return edit && !PasswordToStore(pages, element) && !edit->placeholderText().isEmpty();
}

}  // namespace veredan
