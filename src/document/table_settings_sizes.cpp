#include "document/table_settings_sizes.h"

#include <QDir>

#include <cctype>
#include <cmath>
#include <limits>

#include "document/document_definition.h"
#include "platform/text_file.h"

namespace veredan {
namespace {

// The table-settings file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxTableSettingsBytes = 16LL * 1024 * 1024;

// The fields of a line of double-quoted fields; "" inside a field is one
// quote, text outside the quotes is ignored, an unclosed field ends the line.
QStringList quotedFields(const QString& line) {
    QStringList fields;
    bool inside = false;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!inside) {
            if (c == u'"') {
                inside = true;
                field.clear();
            }
        } else if (c == u'"') {
            if (i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                fields << field;
                inside = false;
            }
        } else {
            field += c;
        }
    }
    if (inside)
        fields << field;
    return fields;
}

// The leading number of a text: blanks, tabs and line feeds are skipped
// anywhere, "." is the only decimal point, a sign and an exponent are read;
// 0 when the text does not begin with a number.
double leadingNumber(const QString& text) {
    QByteArray number;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        number += char(c.unicode() < 128 ? c.unicode() : '?');
    }
    qsizetype end = 0;
    if (end < number.size() && (number[end] == '+' || number[end] == '-'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
        ++end;
    if (end < number.size() && number[end] == '.') {
        ++end;
        while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end])))
            ++end;
    }
    if (end - digitsStart == 0 || (end - digitsStart == 1 && number[digitsStart] == '.'))
        return 0.0;
    qsizetype mantissaEnd = end;
    if (end < number.size() && (number[end] == 'e' || number[end] == 'E' || number[end] == 'd' || number[end] == 'D')) {
        qsizetype e = end + 1;
        if (e < number.size() && (number[e] == '+' || number[e] == '-'))
            ++e;
        const qsizetype exponentDigits = e;
        while (e < number.size() && std::isdigit(static_cast<unsigned char>(number[e])))
            ++e;
        if (e > exponentDigits) {
            number[end] = 'e';
            mantissaEnd = e;
        }
    }
    bool ok = false;
    const double value = QString::fromLatin1(number.left(mantissaEnd)).toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::infinity();
}

}  // namespace

QString tableSettingsFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kTableSettingsFileName));
}

QStringList readTableSettingsLines(const QString& path) {
    const TextFileRead read = readTextFile(path, kMaxTableSettingsBytes);
    if (!read.ok)
        return {};
    const qsizetype firstEmpty = read.lines.indexOf(QString());
    return firstEmpty < 0 ? read.lines : read.lines.first(firstEmpty);
}

std::optional<int> sizeSettingValue(const QString& valueText) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(leadingNumber(valueText));
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

void applySizeOverrides(DocumentDefinition& definition, const QStringList& lines) {
    for (const QString& line : lines) {
        const QStringList fields = quotedFields(line);
        if (fields.size() < 3 || fields[0] != QStringLiteral("Размер"))
            continue;
        const int field = definition.НомерЗакладки(fields[1]);
        if (field < 0 || field >= definition.sFieldSizes.size())
            continue;
        if (const std::optional<int> size = sizeSettingValue(fields[2]))
            definition.sFieldSizes[field] = QString::number(*size);
    }
}

}  // namespace veredan
