#include "drawing/point_numbering.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "common/text_helpers.h"
#include "drawing/contour_ranges.h"
#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_options.h"

namespace veredan {
namespace {

const QChar kNewPointLetter(u'н');
const QChar kNewPointCapital(u'Н');

// An exact place: the same X and Y compare equal, 0 and -0 included.
struct Place {
    double x;
    double y;
    bool operator==(const Place& other) const { return x == other.x && y == other.y; }
};

struct PlaceHash {
    std::size_t operator()(const Place& place) const {
        const auto x = std::bit_cast<std::uint64_t>(place.x);
        const auto y = std::bit_cast<std::uint64_t>(place.y);
        return std::hash<std::uint64_t>()(x ^ (y * 0x9E3779B97F4A7C15ULL));
    }
};

// The points known so far: the drawing tables' and those of this run. The
// first point at a place gives the place its designation.
class KnownPoints {
public:
    void add(double x, double y, const QString& designation) {
        if (!std::isnan(x) && !std::isnan(y) && !designation.isEmpty())
            m_byPlace.try_emplace(Place{x + 0.0, y + 0.0}, designation);
        m_used.insert(designation.toCaseFolded());
    }

    std::optional<QString> designationAt(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        const auto found = m_byPlace.find(Place{x + 0.0, y + 0.0});
        if (found == m_byPlace.end()) return std::nullopt;
        return found->second;
    }

    bool isUsed(const QString& designation) const { return m_used.contains(designation.toCaseFolded()); }

private:
    std::unordered_map<Place, QString, PlaceHash> m_byPlace;
    QSet<QString> m_used;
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
    KnownPoints known;
    if (oneNumberForSamePoints) {
        for (const PointRecord& point : document.tablePointRecords(currentTabName))
            known.add(point.x, point.y, point.pointName);
    }

    std::int64_t next = std::max<std::int64_t>(options.lStartNumber, 1);
    for (const ContourRange& contour : ContourRangesOf(points.size(), contourStarts)) {
        for (std::int32_t m = contour.first; m <= contour.last; ++m) {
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
