#include "drawing/point_numbering.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "common/exact_place_index.h"
#include "common/folded_text_set.h"
#include "common/text_helpers.h"
#include "drawing/contour_ranges.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"

namespace veredan {
namespace {

const QChar kNewPointLetter(u'н');
const QChar kNewPointCapital(u'Н');

// How many points ahead the place lookup is asked to fetch its memory, and
// how many numbers ahead the lookup of a number's designation.
constexpr std::size_t kLookAhead = 16;
constexpr std::int64_t kNumbersAhead = 4;

// The points known so far: the drawing tables' and those of this run. The
// first point at a place gives the place its designation. Both lookups are
// flat tables sized for every point at the start.
class KnownPoints {
public:
    explicit KnownPoints(std::size_t expected) : m_byPlace(expected), m_used(expected) {
        m_designations.reserve(expected);
    }

    void add(double x, double y, const QString& designation) {
        if (!std::isnan(x) && !std::isnan(y) && !designation.isEmpty()) {
            const std::size_t placesBefore = m_byPlace.size();
            m_byPlace.insertIfAbsent(x, y, static_cast<std::int32_t>(m_designations.size()));
            if (m_byPlace.size() != placesBefore) m_designations.push_back(designation);
        }
        m_used.insert(designation);
    }

    std::optional<QString> designationAt(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        const std::optional<std::int32_t> found = m_byPlace.find(x, y);
        if (!found) return std::nullopt;
        return m_designations[static_cast<std::size_t>(*found)];
    }

    // Start loading what a lookup of the place, or of the designation, will read.
    void prefetchPlace(double x, double y) const { m_byPlace.prefetch(x, y); }
    void prefetchDesignation(QStringView designation) const { m_used.prefetch(designation); }

    bool isUsed(const QString& designation) const { return m_used.contains(designation); }

private:
    ExactPlaceIndex m_byPlace;  // to positions in m_designations
    std::vector<QString> m_designations;
    FoldedTextSet m_used;
};

// Starts loading what the check of a number's designation will read: the
// number's digits, after the new-point letter when the run puts it before
// the numbers it gives. Numbers are tried in turn, so the check of a number a
// few ahead is asked for while the current one is given.
void prefetchNumberDesignation(const KnownPoints& known, std::int64_t number, bool lettered) {
    char16_t text[24];
    std::size_t length = 0;
    if (lettered) text[length++] = kNewPointLetter.unicode();
    char digits[20];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* c = digits; c != end; ++c) text[length++] = char16_t(*c);
    known.prefetchDesignation(QStringView(text, static_cast<qsizetype>(length)));
}

bool needsNumber(const QString& designation) {
    const QString trimmed = TrimBlanks(designation);
    return trimmed.isEmpty() || trimmed == QLatin1String("0");
}

}  // namespace

QString AddNewPointPrefix(const QString& designation) {
    const QString trimmed = TrimBlanks(designation);
    if (trimmed.isEmpty()) return QString(kNewPointLetter);
    if (trimmed.at(0).toUpper() != kNewPointCapital) return kNewPointLetter + trimmed;
    return trimmed;
}

void SwapPointsXY(std::vector<PointRecord>& points) {
    for (PointRecord& point : points) std::swap(point.x, point.y);
}

void NumberImportedPoints(std::vector<PointRecord>& points, const std::vector<std::int32_t>& contourStarts,
                          PointInsertionOptions& options, const DocumentPointNumbers& document,
                          const QString& currentTabName) {
    const bool oneNumberForSamePoints = options.bOneNumberForSamePoints;
    const int numbering = options.iNumberingMode;
    const int prefix = options.iPrefixMode;
    std::vector<KnownPoint> tablePoints;
    if (oneNumberForSamePoints) tablePoints = document.tablePointRecords(currentTabName);
    KnownPoints known(oneNumberForSamePoints ? tablePoints.size() + points.size() : 0);
    for (std::size_t i = 0; i < tablePoints.size(); ++i) {
        if (i + kLookAhead < tablePoints.size()) {
            const KnownPoint& ahead = tablePoints[i + kLookAhead];
            known.prefetchPlace(ahead.x, ahead.y);
            known.prefetchDesignation(ahead.pointName);
        }
        known.add(tablePoints[i].x, tablePoints[i].y, tablePoints[i].pointName);
    }

    const bool lettered =
        prefix == PointInsertionOptions::kPrefixNumbered || prefix == PointInsertionOptions::kPrefixAll;
    std::int64_t next = std::max<std::int64_t>(options.lStartNumber, 1);
    for (const ContourRange& contour : ContourRangesOf(points.size(), contourStarts)) {
        for (std::int32_t m = contour.first; m <= contour.last; ++m) {
            const auto ahead = static_cast<std::size_t>(m) + kLookAhead;
            if (oneNumberForSamePoints && ahead < points.size()) known.prefetchPlace(points[ahead].x, points[ahead].y);
            PointRecord& point = points[static_cast<std::size_t>(m)];
            const PointRecord& first = points[static_cast<std::size_t>(contour.first)];
            const bool closing =
                m == contour.last && m != contour.first && point.x == first.x && point.y == first.y;
            const std::optional<QString> existing =
                oneNumberForSamePoints ? known.designationAt(point.x, point.y) : std::nullopt;

            bool numbered = false;
            for (;;) {
                // A known point's designation wins; a closing point repeats
                // its contour's first point, whatever that one was given.
                const bool repeatsFirst = !existing && closing;
                if (oneNumberForSamePoints && !existing && !repeatsFirst)
                    prefetchNumberDesignation(known, next + kNumbersAhead, lettered);
                const QString candidate =
                    existing ? *existing : repeatsFirst ? first.pointName : QString::number(next);
                if ((numbering == PointInsertionOptions::kNumberUndesignated && needsNumber(point.pointName)) ||
                    numbering == PointInsertionOptions::kNumberAll) {
                    point.pointName = candidate;
                    numbered = true;
                }
                if ((prefix == PointInsertionOptions::kPrefixNumbered && numbered && !repeatsFirst) ||
                    prefix == PointInsertionOptions::kPrefixAll) {
                    point.pointName = AddNewPointPrefix(point.pointName);
                }
                // A number whose designation some other point already has is skipped.
                if (oneNumberForSamePoints && numbered && !existing && !repeatsFirst &&
                    known.isUsed(point.pointName)) {
                    point.pointName.clear();
                    ++next;
                    continue;
                }
                break;
            }
            if (oneNumberForSamePoints && !(existing && point.pointName == *existing))
                known.add(point.x, point.y, point.pointName);
            if (numbered && !existing && !closing) ++next;
        }
    }
    options.lStartNumber = static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace veredan
