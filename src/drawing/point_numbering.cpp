#include "drawing/point_numbering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/exact_place_index.h"
#include "common/text_helpers.h"
#include "drawing/contour_ranges.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"
#include "drawing/used_point_numbers.h"

namespace veredan {
namespace {

const QChar kNewPointLetter(u'н');
const QChar kNewPointCapital(u'Н');

// How many points ahead the place lookup is asked to fetch its memory.
constexpr std::size_t kLookAhead = 16;

// The points known so far: the drawing tables' and those of this run. The
// first point at a place gives the place its designation; the place table is
// sized for every point at the start. Of the designations only the numbers
// the run could give are kept, as bits (UsedPointNumbers).
class KnownPoints {
public:
    KnownPoints(std::size_t expected, bool lettered, std::int64_t firstNumber, std::size_t numberSpan)
        : m_byPlace(expected), m_used(lettered, firstNumber, numberSpan) {
        m_designations.reserve(expected);
    }

    void add(double x, double y, const QString& designation) {
        if (!std::isnan(x) && !std::isnan(y) && !designation.isEmpty()) {
            const std::size_t placesBefore = m_byPlace.size();
            m_byPlace.insertIfAbsent(x, y, static_cast<std::int32_t>(m_designations.size()));
            if (m_byPlace.size() != placesBefore) m_designations.push_back(designation);
        }
        m_used.add(designation);
    }

    std::optional<QString> designationAt(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        const std::optional<std::int32_t> found = m_byPlace.find(x, y);
        if (!found) return std::nullopt;
        return m_designations[static_cast<std::size_t>(*found)];
    }

    // Start loading what a lookup of the place will read.
    void prefetchPlace(double x, double y) const { m_byPlace.prefetch(x, y); }

    bool isNumberUsed(std::int64_t number) const { return m_used.contains(number); }

private:
    ExactPlaceIndex m_byPlace;  // to positions in m_designations
    std::vector<QString> m_designations;
    UsedPointNumbers m_used;
};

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
    const bool lettered =
        prefix == PointInsertionOptions::kPrefixNumbered || prefix == PointInsertionOptions::kPrefixAll;
    std::int64_t next = std::max<std::int64_t>(options.lStartNumber, 1);
    // Each number tried is either given to a point or skipped as used by a
    // distinct known designation, so the run never tries more numbers than
    // points plus known points plus points.
    const std::size_t expected = oneNumberForSamePoints ? tablePoints.size() + points.size() : 0;
    KnownPoints known(expected, lettered, next, oneNumberForSamePoints ? expected + points.size() + 1 : 0);
    for (std::size_t i = 0; i < tablePoints.size(); ++i) {
        if (i + kLookAhead < tablePoints.size())
            known.prefetchPlace(tablePoints[i + kLookAhead].x, tablePoints[i + kLookAhead].y);
        known.add(tablePoints[i].x, tablePoints[i].y, tablePoints[i].pointName);
    }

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

            // A known point's designation wins; a closing point repeats its
            // contour's first point, whatever that one was given.
            const bool repeatsFirst = !existing && closing;
            const bool numbered =
                numbering == PointInsertionOptions::kNumberAll ||
                (numbering == PointInsertionOptions::kNumberUndesignated && needsNumber(point.pointName));
            if (numbered) {
                // A number whose designation some other point already has is
                // skipped; the designation is the number, lettered or not.
                if (oneNumberForSamePoints && !existing && !repeatsFirst) {
                    while (known.isNumberUsed(next)) ++next;
                }
                point.pointName = existing ? *existing : repeatsFirst ? first.pointName : QString::number(next);
            }
            if ((prefix == PointInsertionOptions::kPrefixNumbered && numbered && !repeatsFirst) ||
                prefix == PointInsertionOptions::kPrefixAll) {
                point.pointName = AddNewPointPrefix(point.pointName);
            }
            if (oneNumberForSamePoints && !(existing && point.pointName == *existing))
                known.add(point.x, point.y, point.pointName);
            if (numbered && !existing && !closing) ++next;
        }
    }
    options.lStartNumber = static_cast<std::int32_t>(std::min<std::int64_t>(next, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace veredan
