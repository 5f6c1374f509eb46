/*
 * Writes and reads lists kept in one text, with a separator in front of each item. The readers
 * count on that leading separator and on items holding none themselves, which SelectionItemText
 * ensures for labels. Parcel candidates add a second layer, label and index around a "--", and are
 * taken apart from the right.
 */
#include "import/cadastral/selection_list.h"

#include <charconv>
#include <cmath>

#include "common/numbers.h"

namespace veredan {

namespace {
const QString kCandidateIndexMark = QStringLiteral("--");
}

void AppendSelectionItem(QString& list, const QString& item) {
    list += kSelectionSeparator;
    list += item;
}

QString SelectionItemText(QString text) {
    // Again until none is left: "/*/*/" shown once would still hold one.
    while (text.contains(kSelectionSeparator)) text.replace(kSelectionSeparator, QStringLiteral("/"));
    return text;
}

QStringList SelectionItems(const QString& list) {
    if (list.isEmpty()) return {};
    QStringList parts = list.split(kSelectionSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    parts.removeFirst();
    return parts;
}

QList<QStringView> SelectionItemViews(const QString& list) {
    if (list.isEmpty()) return {};
    QList<QStringView> parts = QStringView(list).split(kSelectionSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    parts.removeFirst();
    return parts;
}

bool SelectionHasOneItem(const QString& list) {
    QString bare = list;
    bare.remove(kSelectionSeparator, Qt::CaseSensitive);
    // A separator has 3 characters, so one item gives 3 and two give 6. An empty list gives 0 and
    // also answers true.
    return list.size() - bare.size() < 4;
}

long long SelectionItemNumber(const QString& item) {
    // "0" in front: a text that does not start with a number reads as 0.
    const double value = ReadLeadingNumber(QStringLiteral("0") + item);
    // Converting a double outside the range of long long is undefined, so such values become 0
    // before the cast, which drops any fraction.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15) return 0;
    return static_cast<long long>(value);
}

long long SelectionItemNumber(QStringView item) {
    // Up to 15 digits stay below the bound of the general reading.
    constexpr qsizetype kPlainDigits = 15;
    if (item.isEmpty() || item.size() > kPlainDigits) return SelectionItemNumber(item.toString());
    long long number = 0;
    for (const QChar c : item) {
        // One character other than 0 to 9 hands the whole item to the general reading.
        if (c < u'0' || c > u'9') return SelectionItemNumber(item.toString());
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

std::vector<long long> SelectionNumbers(const QString& list) {
    std::vector<long long> numbers;
    const QStringList items = SelectionItems(list);
    numbers.reserve(static_cast<std::size_t>(items.size()));
    for (const QString& item : items) numbers.push_back(SelectionItemNumber(item));
    return numbers;
}

long long SingleSelectionNumber(const QString& list) {
    QString bare = list;
    bare.remove(kSelectionSeparator, Qt::CaseSensitive);
    return SelectionItemNumber(bare);
}

QString ParcelCandidateItem(const QString& label, long long index) {
    return SelectionItemText(label) + kCandidateIndexMark + QString::number(index);
}

void AppendParcelCandidateItem(QString& list, QStringView label, long long index) {
    list += kSelectionSeparator;
    if (label.contains(kSelectionSeparator)) {
        list += SelectionItemText(label.toString());
    } else {
        list += label;
    }
    list += kCandidateIndexMark;
    // A 64-bit number takes at most 20 characters with its sign, so to_chars has room enough.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, index);
    list += QLatin1StringView(digits, written.ptr - digits);
}

QString ParcelCandidateLabel(QStringView item) {
    // The index was appended last, so the last mark is the dividing one: "A--1--7" gives the label
    // "A--1".
    const qsizetype mark = item.lastIndexOf(kCandidateIndexMark);
    return (mark < 0 ? item : item.left(mark)).toString();
}

QStringView ParcelCandidateIndexText(QStringView item) {
    const qsizetype mark = item.lastIndexOf(kCandidateIndexMark);
    return mark < 0 ? QStringView() : item.mid(mark + kCandidateIndexMark.size());
}

}  // namespace veredan
