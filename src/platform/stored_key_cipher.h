#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "platform/password_cipher.h"

namespace veredan {

class SecretStore;

// The program's password cipher. Records are made under a random 256-bit key
// kept in the desktop's secret store; the key is made and stored by the first
// encryption that finds none. Where no secret store answers, records are made
// under the pass phrase, as before there was a stored key, and the notice
// says so. Both kinds of record have the same layout; a record made under the
// pass phrase still opens and is renewed under the stored key.
class StoredKeyPasswordCipher final : public PasswordCipher {
public:
    using Notice = std::function<void(const QString&)>;

    StoredKeyPasswordCipher(SecretStore& store, const QString& passPhrase);

    // Told (as a status line) when a save had to use the pass phrase.
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    std::optional<QByteArray> encrypt(const QString& secret) override;
    std::optional<QByteArray> renewed(const QByteArray& record) override;
    // The secret of a record made under the stored key or the pass phrase.
    std::optional<QString> decrypt(const QByteArray& record);

    static inline const QString kKeyEntry = QStringLiteral("password-key");
    static constexpr int kKeySize = 32;
    static inline const QString kPassPhraseNotice =
        QStringLiteral("Хранилище паролей недоступно: пароль зашифрован ключевой фразой программы.");

private:
    // The stored key; when the store answers that it has none, made and
    // stored if asked to. Nothing when no store answers.
    std::optional<QByteArray> storedKey(bool makeWhenMissing);

    SecretStore& m_store;
    AesPasswordCipher m_phraseCipher;
    std::optional<QByteArray> m_key;  // once read or made, for the rest of the run
    Notice m_notice;
};

}  // namespace veredan
