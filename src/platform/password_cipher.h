#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veredan {

class SettingsStore;

// Encrypts a secret (a stored password) so that it is never kept in the clear.
class PasswordCipher {
public:
    virtual ~PasswordCipher() = default;
    // The record for a secret; nothing when encryption failed.
    virtual std::optional<QByteArray> encrypt(const QString& secret) = 0;
    // A stored record made anew under the key this cipher now writes with, when
    // it was made under an older one that still opens it; nothing when the
    // record is to stay as it is.
    virtual std::optional<QByteArray> renewed(const QByteArray& record) {
        (void)record;
        return std::nullopt;
    }
};

// AES-256-GCM with a key derived by PBKDF2-HMAC-SHA256 (200 000 iterations)
// from a secret (a pass phrase or a random stored key)
// and a random salt. A record is, byte for byte:
//   "VRD1" (4) | salt (16) | IV (12) | cipher text of the UTF-8 secret | GCM tag (16)
// Every encryption draws a fresh salt and IV, so equal secrets give
// different records.
class AesPasswordCipher final : public PasswordCipher {
public:
    explicit AesPasswordCipher(const QString& passPhrase);
    // Records under a random key (its bytes take the pass phrase's place).
    static AesPasswordCipher withKey(const QByteArray& key);
    std::optional<QByteArray> encrypt(const QString& secret) override;
    // The secret of a record; nothing for a record that is damaged, has
    // another layout or was made with another pass phrase.
    std::optional<QString> decrypt(const QByteArray& record) const;

    static constexpr int kIterations = 200000;
    static constexpr int kSaltSize = 16;
    static constexpr int kIvSize = 12;
    static constexpr int kTagSize = 16;

private:
    explicit AesPasswordCipher(QByteArray secret) : m_secret(std::move(secret)) {}
    QByteArray m_secret;  // the UTF-8 pass phrase or the key
};

// The pass phrase: the setting "sPassPhrase" of the section "User"; without
// it, the program's own default.
QString passPhraseSetting(const SettingsStore& settings);

}  // namespace veredan
