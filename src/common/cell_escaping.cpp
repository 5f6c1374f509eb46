#include "common/cell_escaping.h"

namespace veredan {
namespace {

const QString kEnterTag = QStringLiteral("<ENTER>");
const QString kQuote = QStringLiteral("\"");
const QString kTwoQuotes = QStringLiteral("\"\"");

// Every step walks the text once into a new buffer: a long value with many
// line breaks, tags or quotes costs time in proportion to its length.

// Every line break becomes one tag; LF CR is two breaks, so two tags.
QString lineBreaksToTags(const QString& text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result.append(kEnterTag);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString tagsToLineBreaks(const QString& text) {
    const qsizetype tagLength = kEnterTag.size();
    qsizetype from = text.indexOf(kEnterTag);
    if (from < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    while (from >= 0) {
        result.append(QStringView(text).sliced(copied, from - copied));
        result.append(QLatin1String("\r\n"));
        copied = from + tagLength;
        from = text.indexOf(kEnterTag, copied);
    }
    result.append(QStringView(text).sliced(copied));
    return result;
}

// Pairs are taken from left to right without overlap: three quotes in a row
// become two, four become two.
QString undoubleQuotes(const QString& text) {
    if (!text.contains(kTwoQuotes))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if (c == QLatin1Char('"') && i + 1 < n && text.at(i + 1) == QLatin1Char('"'))
            ++i;
    }
    return result;
}

QString doubleQuotes(const QString& text) {
    if (!text.contains(QLatin1Char('"')))
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        result.append(c);
        if (c == QLatin1Char('"'))
            result.append(c);
    }
    return result;
}

}  // namespace

QString EscapeCellText(QString& value) {
    value = lineBreaksToTags(value);
    return doubleQuotes(value);
}

QString EscapeCellText(const QString& value) { return doubleQuotes(lineBreaksToTags(value)); }

QString UnescapeCellText(QString& value) {
    value = tagsToLineBreaks(value);
    return undoubleQuotes(value);
}

QString UnescapeCellText(const QString& value) { return undoubleQuotes(tagsToLineBreaks(value)); }

QStringList SplitQuotedFields(const QString& line) {
    // Text outside quotes (the commas) is passed over; inside, a doubled quote
    // stands for one and a single quote ends the field; a field the line ends
    // in (an opening quote at its end included) is taken as it stands. A field without doubled quotes is cut out in
    // one piece: large files hold millions of them.
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype at = 0;
    while (at < n) {
        const qsizetype open = line.indexOf(QLatin1Char('"'), at);
        if (open < 0)
            break;
        qsizetype from = open + 1;
        QString field;
        for (;;) {
            const qsizetype quote = line.indexOf(QLatin1Char('"'), from);
            if (quote < 0) {
                field += QStringView(line).mid(from);
                at = n;
                break;
            }
            const bool doubled = quote + 1 < n && line.at(quote + 1) == QLatin1Char('"');
            if (field.isEmpty() && !doubled) {
                field = line.mid(from, quote - from);
            } else {
                field += QStringView(line).mid(from, quote + (doubled ? 1 : 0) - from);
            }
            if (!doubled) {
                at = quote + 1;
                break;
            }
            from = quote + 2;
        }
        if (field.capacity() > field.size())
            field.squeeze();
        fields.append(field);
    }
    return fields;
}

QString JoinQuotedFields(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(kQuote + doubleQuotes(field) + kQuote);
    return quoted.join(QLatin1Char(','));
}

}  // namespace veredan
