#pragma once

#include <QByteArray>

#include <memory>

namespace veredan {

// The SHA-256 of bytes given in pieces, as lowercase hexadecimal: tells
// whether a file written earlier is still whole, byte for byte.
class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void add(const char* data, qint64 size);
    // The hash of everything added; adding ends with it.
    QByteArray hex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

}  // namespace veredan
