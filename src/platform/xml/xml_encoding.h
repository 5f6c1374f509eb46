#pragma once

#include <QByteArray>
#include <QString>

#include "common/cyrillic_codepages.h"

namespace veredan {

// Brings the bytes of an XML file to UTF-8 before parsing. The encoding is the
// one named in the XML declaration (UTF-8 when none is named); a UTF-8 or
// UTF-16 byte-order mark overrides it. A declaration out of its place (after
// a line break or a comment) still names the encoding, so that such a file
// is refused for where its declaration stands, not for bytes read in the
// wrong encoding. Besides UTF-8 and UTF-16 the Cyrillic
// single-byte encodings of older exchange files are understood: windows-1251,
// koi8-r and cp866.
struct XmlUtf8Conversion {
    bool ok = false;
    QByteArray utf8;          // the document as UTF-8, without a byte-order mark
    QString declaredEncoding; // as written in the declaration; "" when none
    bool unknownEncoding = false;
    // The text holds an XML declaration that does not open it.
    bool misplacedDeclaration = false;
    // Why the bytes could not be converted, and the byte offset of the first bad
    // byte in the input (-1 when the failure has no position).
    QString reason;
    qsizetype badOffset = -1;
};

XmlUtf8Conversion convertXmlToUtf8(const QByteArray& bytes);

// The value of the encoding pseudo-attribute of a leading XML declaration,
// "" when there is no declaration or it names no encoding.
QString declaredXmlEncoding(const QByteArray& bytes);

// Byte offset of the first byte that does not belong to a valid UTF-8
// sequence, or -1 when all bytes are valid UTF-8.
qsizetype firstInvalidUtf8Offset(const QByteArray& bytes);

}  // namespace veredan
