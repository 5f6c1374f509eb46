/*
 * Trims, filters, rounds and rewrites the texts that cells hold. Most functions are small steps
 * that others build on: a text is trimmed or filtered, read as a number by the common readers,
 * then written back in a fixed form. A lone "-" stands for no value throughout. The const twins
 * copy their argument and call the in-place version. NormalizeTableNumbers drives the cell
 * functions over a whole table, first by column format and then for cells made of dashes.
 */
#include "common/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/dates.h"
#include "common/number_cell.h"
#include "common/numbers.h"

namespace veredan {
namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

const QString kDash = QStringLiteral("-");

QString commasToPoints(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')); }

}  // namespace

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    // The begin bound stops this loop on a text of blanks only, where the first loop has already
    // moved begin to end, so the result is "".
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

double DigitsToNumber(const QString& text) {
    // Joining the digits first makes "12,5 / 3" read as 1253, not as 12.5.
    QString digits;
    for (const QChar c : text) {
        if (isDigit(c))
            digits.append(c);
    }
    return ReadLeadingNumber(digits);
}

QString CollapseDoubleSpaces(QString& text) {
    // One pass in place: a blank is kept only when the character kept before
    // it is not a blank, so a run of any length costs its length once.
    if (!text.contains(QStringLiteral("  "))) return text;
    // The writable data() detaches a shared text once, here, so that the loop can write through a
    // plain pointer. The test above spares a text without double blanks that copy.
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == QLatin1Char(' ') && kept > 0 && data[kept - 1] == QLatin1Char(' ')) continue;
        // kept is at most i, so a write lands on a character already read. For "a   b" the blanks
        // at 2 and 3 are skipped and "b" moves from 4 to 2, leaving "a b".
        data[kept++] = data[i];
    }
    text.truncate(kept);
    return text;
}

QString CollapseDoubleSpaces(const QString& text) {
    // The copy must be a non-const variable: that selects the in-place overload, while passing the
    // const text on would make this function call itself.
    QString copy = text;
    return CollapseDoubleSpaces(copy);
}

QString DashIfZero(const QString& text) {
    return ReadLeadingNumberAcceptingComma(text) == 0.0 ? kDash : text;
}

QString FormatTwoDecimalsOrDash(double value) {
    const QString text = FormatFixedDecimals(value, 2, HalfRounding::ToEven, QLatin1Char(','));
    // The empty result for not-a-number is returned before DashIfZero, which would read "" as 0
    // and give "-". The zero test sees the rounded text, so 0.004 becomes "0,00" and then "-".
    return text.isEmpty() ? text : DashIfZero(text);
}

QString FilterNumberChars(const QString& text, int mode) {
    QString result;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Neighbours come from the unfiltered text; nothing is no digit.
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        // A null QChar stands in past the end and fails isDigit, so a separator at the end of the
        // text is not between digits.
        const QChar after = i + 1 < n ? text.at(i + 1) : QChar();
        const bool betweenDigits = i > 0 && isDigit(before) && isDigit(after);
        const char16_t u = c.unicode();
        if (mode == 1) {
            // A separator goes only with digits on both sides. "Кв. 12,5 м" loses "12,5" but keeps
            // the point and the blanks around the number.
            const bool separator = u == u',' || u == u'.' || u == u' ' || u == u'-';
            if (!isDigit(c) && !(separator && betweenDigits))
                result.append(c);
        } else if (mode == 2) {
            if (isDigit(c))
                result.append(c);
        } else if (isDigit(c) || u == u';' || u == u':' || u == u'-') {
            result.append(c);
        } else if (u == u'.' || u == u',') {
            // A point or comma also stays as the first character or right after "=", where a
            // number may lack its whole part: "S=,5" gives ",5", while the point of "12. " is
            // dropped.
            if (i == 0 || betweenDigits || before == QLatin1Char('='))
                result.append(c);
        }
    }
    return result;
}

// Most cells are clean already; they skip the copies of the full cleaning.
bool IsCleanCellText(QStringView text) {
    // front() and back() need at least one character, so the empty text is answered first.
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    if (text.front() == QLatin1Char(' ') || last == QLatin1Char(' ') || last == QLatin1Char('\n') ||
        last == QLatin1Char('\r') || last == QChar(0))
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c == QChar(30) || c == QLatin1Char('-'); });
}

QString CleanCellText(QString& text, bool dashMeansEmpty) {
    if (IsCleanCellText(text))
        return text;
    // Trimming happens twice because line breaks can hide blanks. In "5 \r\n" the first trim finds
    // no blank at the end, the loop drops both line break characters, and the second trim turns "5
    // " into "5".
    text = TrimBlanks(text);
    while (text.size() >= 2) {
        // Read through a const reference: the writable back() would copy a shared text.
        const QChar last = std::as_const(text).back();
        if (last != QLatin1Char('\n') && last != QLatin1Char('\r') && last != QChar(0))
            break;
        text.chop(1);
    }
    text = TrimBlanks(text);
    text.remove(QChar(30));
    if (dashMeansEmpty && text == kDash)
        text.clear();
    // Splitting at the dashes leaves the text between them. "- -" gives "", " " and "", all blank,
    // so the result is a single dash, while "1-2" has pieces with content and is returned whole.
    // The caller's variable keeps "- -" in the first case.
    if (!text.isEmpty() && text != kDash && text.contains(kDash)) {
        const QStringList pieces = text.split(kDash);
        const bool onlyDashesAndBlanks = std::all_of(pieces.begin(), pieces.end(), [](const QString& piece) {
            return TrimBlanks(piece).isEmpty();
        });
        if (onlyDashesAndBlanks)
            return dashMeansEmpty ? QString() : kDash;
    }
    return text;
}

QString CleanCellText(const QString& text, bool dashMeansEmpty) {
    if (IsCleanCellText(text))
        return text;
    QString copy = text;
    return CleanCellText(copy, dashMeansEmpty);
}

QString GetTrailingDigits(const QString& text) {
    // Walking back from the end leaves start at the first digit of the last run: "кв12" gives
    // "12". Without a digit at the end start stays at size() and mid() gives "".
    qsizetype start = text.size();
    while (start > 0 && isDigit(text.at(start - 1)))
        --start;
    return text.mid(start);
}

QString FormatTwoDecimalsDot(QString& text) {
    text = TrimBlanks(text);
    return FormatFixedDecimals(ReadLeadingNumberAcceptingComma(text), 2, HalfRounding::AwayFromZero,
                               QLatin1Char('.'));
}

QString FormatTwoDecimalsDot(const QString& text) {
    QString copy = text;
    return FormatTwoDecimalsDot(copy);
}

QString RoundTextToInteger(QString& text) {
    // Keep the typed text before the variable is overwritten, since a whole value is returned as
    // typed. "3,0" comes back as "3,0", while "2,5" returns "3" and leaves "2.5" in the variable.
    const QString given = text;
    const double value = ReadLeadingNumberAcceptingComma(given);
    text = NumberToDotText(value);
    if (std::floor(value) == value)
        return given;
    // The first digit after the point decides: 5 to 9 go one further from zero.
    return FormatFixedDecimals(value, 0, HalfRounding::AwayFromZero, QLatin1Char('.'));
}

QString RoundTextToInteger(const QString& text) {
    QString copy = text;
    return RoundTextToInteger(copy);
}

QString ToIsoDate(const QString& text) {
    if (text.isEmpty() || text == kDash)
        return QString();
    const QString separators = QStringLiteral("./ ,-");
    // One separator occurring exactly twice is enough, whatever the others do. This turns away
    // texts such as "12.5" before ReadDate is asked; ReadDate then decides whether the rest is a
    // date.
    const bool oneOccursTwice = std::any_of(separators.begin(), separators.end(), [&](QChar separator) {
        return text.count(separator) == 2;
    });
    if (!oneOccursTwice)
        return QString();
    QString slashed = text;
    slashed.replace(QLatin1Char('.'), QLatin1Char('/'));
    const QDate date = ReadDate(slashed);
    if (!date.isValid())
        return QString();
    // Zero padding keeps the width fixed: month 3 is written "03".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString Utf8BytesToText(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

QString NormalizeNumberCell(const QString& cell, const QString& formatCode) {
    if (formatCode.isEmpty() || cell.isEmpty() || cell == kDash)
        return cell;
    // Read as every command reads a number cell, so that a number drawn and
    // counted is tidied too; a text that is no number stays exactly as typed,
    // to be shown and mended. A number loses the blanks and line breaks at its
    // ends.
    const CoordinateCell read = ReadCoordinateCell(cell);
    if (!read.isNumber())
        return cell;
    const QString trimmed = read.trimmed.toString();
    // Zero leaves before the formats apply, so "0" stays "0" and does not become "0.00"; only a
    // comma in it changes.
    if (read.value == 0.0)
        return commasToPoints(trimmed);
    // With "-2" a value of 12.7 becomes "13". A value already whole comes back from
    // RoundTextToInteger as the text passed in, so commas are replaced afterwards.
    if (formatCode == QLatin1String("-2"))
        return commasToPoints(RoundTextToInteger(NumberToText(read.value)));
    if (formatCode != QLatin1String("-1"))
        return FormatFixedDecimals(read.value, 2, HalfRounding::AwayFromZero, QLatin1Char('.'));
    // Under "-1" the digits stay as typed: "12,50" becomes "12.50", with its last zero kept.
    return commasToPoints(trimmed);
}

void NormalizeTableNumbers(TableCells& table, const QStringList& columnFormats) {
    // The earlier setting is restored at the end instead of switching redraw on, so a caller that
    // had it off keeps it off.
    const bool redrawWas = table.redraw();
    table.setRedraw(false);
    const int rows = table.rowCount();
    const int columns = table.columnCount();

    for (int column = 1; column < columns; ++column) {
        // The code list has no entry for header column 0, hence the shift by one. A list shorter
        // than the table leaves the remaining columns as text columns.
        const QString code = column - 1 < columnFormats.size() ? columnFormats.at(column - 1) : QString();
        if (code.isEmpty())
            continue;
        for (int row = 1; row < rows; ++row) {
            const QString cell = table.cellText(row, column);
            const QString normalized = NormalizeNumberCell(cell, code);
            if (normalized != cell)
                table.setCellText(row, column, normalized);
        }
    }

    // This second pass covers the text columns too, which the first one skips. Passing a const
    // cell picks the copying CleanCellText, so the comparison leaves the cell text unchanged.
    for (int column = 1; column < columns; ++column) {
        for (int row = 1; row < rows; ++row) {
            const QString cell = table.cellText(row, column);
            if (cell != kDash && CleanCellText(cell, false) == kDash)
                table.setCellText(row, column, kDash);
        }
    }
    table.setRedraw(redrawWas);
}

QString countedNoun(qint64 count, const char* one, const char* few, const char* many) {
    // Both remainders are needed because 11 to 14 break the last-digit rule: 21 takes one and 22
    // takes few, but 11 and 112 take many.
    const qint64 lastTwo = count % 100, last = count % 10;
    const char* word = many;
    if (last == 1 && lastTwo != 11) {
        word = one;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        word = few;
    }
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

}  // namespace veredan
