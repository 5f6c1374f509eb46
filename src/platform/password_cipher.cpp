/*
 * Turns a secret into a self-contained binary record and back with OpenSSL's AES-256-GCM, and
 * reads the pass phrase from the settings. Both directions derive the key afresh from m_secret and
 * the salt in the record, so the object holds no derived key between calls. Salt, IV and tag
 * travel with the cipher text, which leaves the pass phrase or key as the only thing needed to
 * open a record. Failures come back as an empty optional, without a cause.
 */
#include "platform/password_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/settings_store.h"

namespace veredan {
namespace {

constexpr char kMagic[] = "VRD1";
// Leaves out the terminating zero that the array also holds.
constexpr int kMagicSize = 4;
// In bytes: the 256 bits that EVP_aes_256_gcm reads through the key pointer.
constexpr int kKeySize = 32;
// The default of the pass phrase setting; a user or an administrator sets their own.
const QString kDefaultPassPhrase = QStringLiteral("vri1m5d3z7g9l0r2j8m9p5");

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// salt must point to kSaltSize readable bytes. The iteration count is not stored in the record, so
// changing it would make existing records impossible to open.
std::optional<QByteArray> deriveKey(const QByteArray& phrase, const unsigned char* salt) {
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(phrase.constData(), int(phrase.size()), salt, AesPasswordCipher::kSaltSize,
                          AesPasswordCipher::kIterations, EVP_sha256(), kKeySize,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return std::nullopt;
    return key;
}

const unsigned char* bytesOf(const QByteArray& data, qsizetype offset = 0) {
    return reinterpret_cast<const unsigned char*>(data.constData()) + offset;
}

}  // namespace

AesPasswordCipher::AesPasswordCipher(const QString& passPhrase) : m_secret(passPhrase.toUtf8()) {}

// The key goes through the same derivation as a pass phrase, so its length is not bound to
// kKeySize.
AesPasswordCipher AesPasswordCipher::withKey(const QByteArray& key) { return AesPasswordCipher(key); }

std::optional<QByteArray> AesPasswordCipher::encrypt(const QString& secret) {
    const QByteArray plain = secret.toUtf8();
    // An 8-byte secret gives 4 + 16 + 12 + 8 + 16 = 56 bytes: salt at 4, IV at 20, cipher text at
    // 32, tag at 40.
    QByteArray record(kMagicSize + kSaltSize + kIvSize + plain.size() + kTagSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(record.data());
    std::copy(kMagic, kMagic + kMagicSize, out);
    unsigned char* salt = out + kMagicSize;
    unsigned char* iv = salt + kSaltSize;
    unsigned char* cipherText = iv + kIvSize;
    unsigned char* tag = cipherText + plain.size();
    // The salt must be drawn before deriveKey reads it. GCM also depends on a key and IV pair not
    // being used twice.
    if (RAND_bytes(salt, kSaltSize) != 1 || RAND_bytes(iv, kIvSize) != 1) return std::nullopt;
    const std::optional<QByteArray> key = deriveKey(m_secret, salt);
    if (!key) return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The cipher is chosen first without key or IV, because the IV length has to be set before the
    // IV is passed. GCM adds no padding, so the output must be as long as the plain text, and the
    // tag exists only after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(*key), iv) != 1 ||
        EVP_EncryptUpdate(context.get(), cipherText, &length, bytesOf(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) != 1 ||
        length + finalLength != plain.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        return std::nullopt;
    return record;
}

std::optional<QString> AesPasswordCipher::decrypt(const QByteArray& record) const {
    const qsizetype headerSize = kMagicSize + kSaltSize + kIvSize;
    // The size check keeps the pointers below inside the record. The shortest one accepted has 48
    // bytes and an empty cipher text.
    if (record.size() < headerSize + kTagSize || !record.startsWith(kMagic)) return std::nullopt;
    const qsizetype cipherSize = record.size() - headerSize - kTagSize;
    const unsigned char* salt = bytesOf(record, kMagicSize);
    const unsigned char* iv = salt + kSaltSize;
    const unsigned char* cipherText = iv + kIvSize;
    QByteArray tag = record.right(kTagSize);
    const std::optional<QByteArray> key = deriveKey(m_secret, salt);
    if (!key) return std::nullopt;

    QByteArray plain(cipherSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The final step compares the tag, so it must be set before that call. Until it succeeds the
    // bytes in plain are unverified and must not be returned; a wrong pass phrase and altered
    // cipher text both fail here.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(*key), iv) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, cipherText, int(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

// An empty setting counts as unset. Records written under one phrase do not open under another, so
// changing the setting affects those already stored.
QString passPhraseSetting(const SettingsStore& settings) {
    const QString phrase = settings.value(kUserSection, QStringLiteral("sPassPhrase"));
    return phrase.isEmpty() ? kDefaultPassPhrase : phrase;
}

}  // namespace veredan
