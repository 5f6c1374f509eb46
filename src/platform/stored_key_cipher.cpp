#include "platform/stored_key_cipher.h"

#include <openssl/rand.h>

#include "platform/secret_store.h"

namespace veredan {

StoredKeyPasswordCipher::StoredKeyPasswordCipher(SecretStore& store, const QString& passPhrase)
    : m_store(store), m_phraseCipher(passPhrase) {}

std::optional<QByteArray> StoredKeyPasswordCipher::storedKey(bool makeWhenMissing) {
    if (m_key) return m_key;
    const SecretStore::Lookup lookup = m_store.read(kKeyEntry);
    if (lookup.status == SecretStore::Status::Found && !lookup.secret.isEmpty()) {
        m_key = lookup.secret;
        return m_key;
    }
    if (lookup.status == SecretStore::Status::Unavailable || !makeWhenMissing) return std::nullopt;
    // The store answered and holds no key: this is the first save that needs one.
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return std::nullopt;
    if (!m_store.write(kKeyEntry, key)) return std::nullopt;
    m_key = key;
    return m_key;
}

std::optional<QByteArray> StoredKeyPasswordCipher::encrypt(const QString& secret) {
    if (const std::optional<QByteArray> key = storedKey(true)) return AesPasswordCipher::withKey(*key).encrypt(secret);
    if (m_notice) m_notice(kPassPhraseNotice);
    return m_phraseCipher.encrypt(secret);
}

std::optional<QByteArray> StoredKeyPasswordCipher::renewed(const QByteArray& record) {
    const std::optional<QByteArray> key = storedKey(true);
    if (!key) {
        // The record stays under whatever it was made with; a pass-phrase one is worth telling.
        if (m_notice && m_phraseCipher.decrypt(record)) m_notice(kPassPhraseNotice);
        return std::nullopt;
    }
    const AesPasswordCipher keyCipher = AesPasswordCipher::withKey(*key);
    if (keyCipher.decrypt(record)) return std::nullopt;  // already under the stored key
    const std::optional<QString> secret = m_phraseCipher.decrypt(record);
    if (!secret) return std::nullopt;  // not ours to open: left as it is
    return AesPasswordCipher::withKey(*key).encrypt(*secret);
}

std::optional<QString> StoredKeyPasswordCipher::decrypt(const QByteArray& record) {
    if (const std::optional<QByteArray> key = storedKey(false))
        if (const std::optional<QString> secret = AesPasswordCipher::withKey(*key).decrypt(record)) return secret;
    return m_phraseCipher.decrypt(record);
}

}  // namespace veredan
