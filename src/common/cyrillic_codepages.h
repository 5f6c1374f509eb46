#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace veredan {

// The single-byte Cyrillic code pages. Windows-1251 is the encoding of the
// program's own text files and of older exchange files; KOI8-R and CP866 are
// met in older XML files. Decoding never fails: every byte has a character.
QString decodeWindows1251(const QByteArray& bytes);
QString decodeKoi8r(const QByteArray& bytes);
QString decodeCp866(const QByteArray& bytes);
// Decodes the Windows-1251 bytes onto the end of the text, in the text's own
// buffer: a reader of blocks reuses one buffer instead of joining copies.
void appendDecodedWindows1251(QString& text, QByteArrayView bytes);

struct Windows1251Encoding {
    QByteArray bytes;
    // Index in the source text of the first character that Windows-1251
    // cannot hold, or -1 when the whole text was encoded.
    qsizetype firstUnencodable = -1;
    bool ok() const { return firstUnencodable < 0; }
};

// Encodes the text; a character without a Windows-1251 byte is reported,
// never replaced silently (the bytes then hold the text up to that character).
// The narrow no-break space U+202F is held as the no-break space (0xA0), both
// being group separators of numbers; it reads back as U+00A0.
Windows1251Encoding encodeWindows1251(const QString& text);

// Whether Windows-1251 can hold every character of the text.
bool fitsWindows1251(QStringView text);

// The characters of the text that Windows-1251 cannot hold, each once, in the
// order they first appear ("" when the whole text can be written).
QString charactersOutsideWindows1251(const QString& text);

// The text with each character that Windows-1251 cannot hold written as "?",
// as a Windows program writing its ANSI code page does.
QString withWindows1251Substitutes(const QString& text);

}  // namespace veredan
