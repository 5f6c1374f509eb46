#include "drawing/point_numbering.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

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

// Coordinates of survey points share their high bits and often end in zero
// bits, so every bit is mixed into every other before the table takes its
// bucket (the finaliser of MurmurHash3).
std::uint64_t mixBits(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    bits *= 0xc4ceb9fe1a85ec53ULL;
    bits ^= bits >> 33;
    return bits;
}

size_t qHash(const Place& place, size_t seed = 0) {
    return mixBits(std::bit_cast<std::uint64_t>(place.x) ^ mixBits(std::bit_cast<std::uint64_t>(place.y))) ^ seed;
}

// A designation compared and hashed with case ignored, without making a
// folded copy of it.
struct FoldedName {
    QString text;
    bool operator==(const FoldedName& other) const {
        return text.compare(other.text, Qt::CaseInsensitive) == 0;
    }
};

size_t qHash(const FoldedName& name, size_t seed = 0) {
    size_t hash = seed;
    for (const QChar c : name.text) hash = hash * 31 + c.toCaseFolded().unicode();
    return mixBits(hash);
}

// The points known so far: the drawing tables' and those of this run. The
// first point at a place gives the place its designation.
class KnownPoints {
public:
    explicit KnownPoints(qsizetype expected) {
        m_byPlace.reserve(expected);
        m_used.reserve(expected);
    }

    void add(double x, double y, const QString& designation) {
        if (!std::isnan(x) && !std::isnan(y) && !designation.isEmpty()) {
            const Place place{x + 0.0, y + 0.0};
            if (!m_byPlace.contains(place)) m_byPlace.insert(place, designation);
        }
        m_used.insert(FoldedName{designation});
    }

    std::optional<QString> designationAt(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        const auto found = m_byPlace.constFind(Place{x + 0.0, y + 0.0});
        if (found == m_byPlace.cend()) return std::nullopt;
        return found.value();
    }

    bool isUsed(const QString& designation) const { return m_used.contains(FoldedName{designation}); }

private:
    QHash<Place, QString> m_byPlace;
    QSet<FoldedName> m_used;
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
    KnownPoints known(oneNumberForSamePoints ? static_cast<qsizetype>(tablePoints.size() + points.size()) : 0);
    for (const KnownPoint& point : tablePoints) known.add(point.x, point.y, point.pointName);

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
