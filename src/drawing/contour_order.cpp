#include "drawing/contour_order.h"

#include <algorithm>
#include <cmath>

#include "common/large_buffers.h"
#include "common/numbers.h"
#include "common/text_helpers.h"
#include "drawing/contour_ranges.h"

namespace veredan {
namespace {

const QString kJoinMark = QStringLiteral("&&");
const QString kSeparatorMark = QStringLiteral("|||");

QString keyOfDesignation(const QString& parcelName) {
    const qsizetype lastJoin = parcelName.lastIndexOf(kJoinMark);
    const QString full = lastJoin >= 0 ? parcelName.mid(lastJoin + kJoinMark.size()) : parcelName;

    const qsizetype separator = full.indexOf(kSeparatorMark);
    QString plot = separator >= 0 ? full.left(separator) : full;
    if (plot.isEmpty() || plot == QLatin1String("-")) return QString();

    const qsizetype open = plot.indexOf(QLatin1Char('('));
    if (open >= 0) plot = TrimBlanks(plot.left(open));
    QString first = GetTrailingDigits(plot);
    if (first.isEmpty()) first = QStringLiteral("0");

    const qsizetype fullOpen = full.indexOf(QLatin1Char('('));
    QString bracket = fullOpen >= 0 ? full.mid(fullOpen + 1) : QString();
    const qsizetype close = bracket.indexOf(QLatin1Char(')'));
    if (close >= 0) bracket = bracket.left(close);
    if (bracket.isEmpty()) bracket = QStringLiteral("0");

    const QString words = FilterNumberChars(bracket, 1);
    if (words.isEmpty() || words == QLatin1String("-")) return first + QLatin1Char('|') + bracket;
    return first + QStringLiteral("|0");
}

// A key as two comparable numbers: the digit run by its value (leading zeros
// dropped, then the longer run is the larger), the bracket number rounded to
// a whole number.
struct OrderKey {
    QString digits;
    double second = 0;

    static OrderKey of(const QString& key) {
        const qsizetype bar = key.indexOf(QLatin1Char('|'));
        OrderKey result;
        const QString digits = key.left(bar);
        qsizetype zeros = 0;
        while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0')) ++zeros;
        result.digits = digits.mid(zeros);
        result.second = RoundHalfEven(ReadLeadingNumber(key.mid(bar + 1)), 0);
        return result;
    }

    bool operator<(const OrderKey& other) const {
        if (digits.size() != other.digits.size()) return digits.size() < other.digits.size();
        const int byDigits = QString::compare(digits, other.digits);
        if (byDigits != 0) return byDigits < 0;
        return second < other.second;
    }
};

// How many places ahead of the one being filled the records are loaded.
constexpr std::size_t kPlacesAhead = 8;

// Starts loading every cache line of a record.
void prefetchRecord(const PointRecord& record) {
    const char* const bytes = reinterpret_cast<const char*>(&record);
    for (std::size_t offset = 0; offset < sizeof(PointRecord); offset += 64) PrefetchMemory(bytes + offset);
    PrefetchMemory(bytes + sizeof(PointRecord) - 1);
}

}  // namespace

QString ContourSortKey(const std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                       std::int32_t contour) {
    const std::vector<ContourRange> contours = ContourRangesOf(points.size(), contourStarts);
    if (contour < 0 || static_cast<std::size_t>(contour) >= contours.size()) return QString();
    return keyOfDesignation(points[static_cast<std::size_t>(contours[static_cast<std::size_t>(contour)].first)].parcelName);
}

void OrderContoursByDesignation(std::vector<PointRecord>& points, std::vector<std::int32_t>& contourStarts) {
    const std::vector<ContourRange> contours = ContourRangesOf(points.size(), contourStarts);
    if (contourStarts.size() < 2 || contours.size() < 2) return;

    // The places of the contours that take part, and those contours by key.
    std::vector<std::size_t> ordered;
    std::vector<OrderKey> keys(contours.size());
    for (std::size_t c = 0; c < contours.size(); ++c) {
        const QString key = keyOfDesignation(points[static_cast<std::size_t>(contours[c].first)].parcelName);
        if (key.isEmpty()) continue;
        keys[c] = OrderKey::of(key);
        ordered.push_back(c);
    }
    std::vector<std::size_t> places = ordered;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> contourAt(contours.size());
    for (std::size_t c = 0; c < contours.size(); ++c) contourAt[c] = c;
    for (std::size_t i = 0; i < places.size(); ++i) contourAt[places[i]] = ordered[i];

    // Where each place takes its point from, then the points moved along the
    // cycles of that permutation: one point of a cycle is held aside, every
    // other moves once straight into its place, and the held one fills the
    // last place. No second list of records is made (a hundred thousand
    // records are tens of megabytes of fresh memory).
    std::vector<std::int32_t> source(points.size());
    std::vector<std::int32_t> starts;
    starts.reserve(contours.size());
    std::int32_t next = 0;
    for (const std::size_t c : contourAt) {
        starts.push_back(next);
        for (std::int32_t p = contours[c].first; p <= contours[c].last; ++p)
            source[static_cast<std::size_t>(next++)] = p;
    }
    for (std::size_t start = 0; start < points.size(); ++start) {
        // The places a few steps on and the points they take are asked for
        // now: a moved contour's points come from far away in the list,
        // where the processor does not look ahead by itself.
        if (start + kPlacesAhead < points.size()) {
            const std::size_t later = start + kPlacesAhead;
            const auto from = static_cast<std::size_t>(source[later]);
            if (from != later) {
                prefetchRecord(points[later]);
                prefetchRecord(points[from]);
            }
        }
        if (static_cast<std::size_t>(source[start]) == start) continue;
        PointRecord held = std::move(points[start]);
        std::size_t place = start;
        for (;;) {
            const auto from = static_cast<std::size_t>(source[place]);
            source[place] = static_cast<std::int32_t>(place);
            if (from == start) break;
            points[place] = std::move(points[from]);
            place = from;
        }
        points[place] = std::move(held);
    }
    contourStarts = std::move(starts);
}

}  // namespace veredan
