/*
 * Runs one OpenSSL SHA-256 digest, begun in the constructor, fed by add in order, and closed by
 * hex, which is called once, last.
 */
#include "platform/files/content_hash.h"

#include <openssl/evp.h>

namespace veredan {

struct ContentHash::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

ContentHash::ContentHash() : m_context(std::make_unique<Context>()) {
    EVP_DigestInit_ex(m_context->digest, EVP_sha256(), nullptr);
}

ContentHash::~ContentHash() = default;

void ContentHash::add(const char* data, qint64 size) {
    // A negative size cast to size_t would become a huge length.
    if (size > 0) EVP_DigestUpdate(m_context->digest, data, static_cast<size_t>(size));
}

QByteArray ContentHash::hex() {
    // SHA-256 fills 32 of these bytes, giving 64 hexadecimal characters.
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->digest, value, &length);
    return QByteArray(reinterpret_cast<const char*>(value), int(length)).toHex();
}

}  // namespace veredan
