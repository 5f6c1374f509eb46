#pragma once

#include <QString>

#include <optional>

namespace veredan {

class DocumentPages;

// What a password field shows while a stored password record stands. It is
// the field's placeholder, never its text: the stored password is never shown
// and the words are never taken for a typed password.
inline const QString kPasswordPlaceholderText = QStringLiteral("Пароль сохранен");

// Empties a password field after a load. With a stored record the empty field
// shows kPasswordPlaceholderText; the user's first edit takes it away, so a
// field emptied by the user looks empty, as it will be stored.
void ShowLoadedPasswordField(DocumentPages& pages, int element, bool recordStored);

// The password the field holds for saving: the text typed (or put) into it
// since the load, the empty text for a field the user emptied; nothing for a
// field left untouched and empty, whose stored record stays as it is.
std::optional<QString> PasswordToStore(const DocumentPages& pages, int element);

// True when the field is untouched and shows the stored record's placeholder.
bool KeepsStoredPassword(const DocumentPages& pages, int element);

}  // namespace veredan
