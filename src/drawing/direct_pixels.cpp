#include "drawing/direct_pixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/large_buffers.h"

namespace veredan {

OpaquePixelRuns::OpaquePixelRuns(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            const int alpha = qAlpha(row[x]);
            if (alpha != 0 && alpha != 255) {
                m_runs.clear();
                m_pixels.clear();
                return;
            }
            if (alpha == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qAlpha(row[x]) == 255) ++x;
            m_runs.push_back({start, y, x - start, static_cast<int>(m_pixels.size())});
            m_pixels.insert(m_pixels.end(), row + start, row + x);
        }
    }
    m_size = image.size();
    m_usable = true;
}

void CoverageRuns::add(int x, int y, const uchar* coverage, int length) {
    if (length <= 0) return;
    m_runs.push_back({x, y, length, static_cast<int>(m_coverage.size())});
    m_coverage.insert(m_coverage.end(), coverage, coverage + length);
}

void CoverageRuns::finish() {
    m_rows.clear();
    m_rowCoverage.clear();
    m_rowBounds = QRect();
    if (m_runs.empty()) return;
    QRect bounds;
    for (const PixelRun& run : m_runs) bounds |= QRect(run.x, run.y, run.length, 1);
    if (bounds.width() > 4096 || bounds.height() > 4096) return;
    // Each pixel's coverage, and how many runs cover it.
    const auto width = static_cast<std::size_t>(bounds.width());
    std::vector<uchar> merged(width * static_cast<std::size_t>(bounds.height()), 0);
    std::vector<uchar> covered(merged.size(), 0);
    for (const PixelRun& run : m_runs) {
        const std::size_t at = static_cast<std::size_t>(run.y - bounds.top()) * width +
                               static_cast<std::size_t>(run.x - bounds.left());
        for (int i = 0; i < run.length; ++i) {
            if (covered[at + static_cast<std::size_t>(i)]++) return;  // laid twice: runs only
            merged[at + static_cast<std::size_t>(i)] = m_coverage[static_cast<std::size_t>(run.first + i)];
        }
    }
    int right = bounds.left();
    for (int y = 0; y < bounds.height(); ++y) {
        const uchar* row = merged.data() + static_cast<std::size_t>(y) * width;
        int first = 0;
        int last = bounds.width() - 1;
        while (first <= last && row[first] == 0) ++first;
        while (last >= first && row[last] == 0) --last;
        if (first > last) continue;
        const int length = (last - first + 1 + 3) / 4 * 4;
        m_rows.push_back({bounds.left() + first, bounds.top() + y, length, static_cast<int>(m_rowCoverage.size())});
        m_rowCoverage.insert(m_rowCoverage.end(), row + first, row + last + 1);
        m_rowCoverage.resize(m_rowCoverage.size() + static_cast<std::size_t>(length - (last - first + 1)), 0);
        right = std::max(right, bounds.left() + first + length);
    }
    m_rowBounds = QRect(QPoint(bounds.left(), bounds.top()), QPoint(right - 1, bounds.bottom()));
}

namespace {

// Each 8-bit channel of a pixel times a / 255, rounded: two channels at a
// time in the spare bits between them, as the raster engine computes it.
inline QRgb multiplyChannels(QRgb pixel, uint a) {
    uint low = (pixel & 0xff00ff) * a;
    low = ((low + ((low >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint high = ((pixel >> 8) & 0xff00ff) * a;
    high = (high + ((high >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return high | low;
}

// An opaque colour laid over a pixel by coverage a, as blend() describes.
inline QRgb layOver(QRgb pixel, uint a, QRgb opaqueColor) {
    return a == 255 ? opaqueColor : multiplyChannels(opaqueColor, a) + multiplyChannels(pixel, 255 - a);
}

// The picture a raster engine paints on, when it is an image of 32-bit
// pixels whose opaque pixels need no conversion.
QImage* rasterTarget(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: break;
        default: return nullptr;
    }
    // A shared image would be copied by bits(), and the engine would go on
    // painting into the old copy.
    if (!image->isDetached()) return nullptr;
    return image;
}

}  // namespace

DirectPixelWriter::DirectPixelWriter(QPainter& painter) {
    if (!painter.isActive() || painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return;
    }
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate) return;
    const double dx = transform.dx();
    const double dy = transform.dy();
    if (dx != std::floor(dx) || dy != std::floor(dy) || std::abs(dx) > 1e6 || std::abs(dy) > 1e6) return;
    QImage* image = rasterTarget(painter);
    if (!image) return;
    QRect clip = image->rect();
    // A widget's paint event paints only its update region.
    const QRegion systemClip = painter.paintEngine()->systemClip();
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1) return;
        clip &= systemClip.boundingRect();
    }
    m_shift = QPoint(static_cast<int>(dx), static_cast<int>(dy));
    m_clip = clip;
    m_bytesPerLine = image->bytesPerLine();
    m_bits = image->bits();
    m_aliased = !painter.testRenderHint(QPainter::Antialiasing);
    m_premultiplied =
        image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
}

void DirectPixelWriter::blend(const CoverageRuns& runs, int x, int y, QRgb opaqueColor) {
    if (!coverageAvailable()) return;
    const int left = x + m_shift.x();
    const int top = y + m_shift.y();
#if defined(__SSE2__)
    // Whole rows, four pixels at a time, when they lie wholly inside. The sum
    // above gives every uncovered pixel back unchanged, so the rows may
    // include them; the two rounded products never carry past 255.
    if (!runs.m_rows.empty() && m_clip.contains(runs.m_rowBounds.translated(left, top))) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(255);
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(opaqueColor)), zero);
        // Black, the usual label colour, times a / 255 is a in the alpha channel and 0 elsewhere.
        const bool black = (opaqueColor & 0x00ffffff) == 0;
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        // Each 16-bit lane times a / 255, rounded as multiplyChannels does.
        const auto multiply = [&](__m128i lanes, __m128i a) {
            const __m128i product = _mm_mullo_epi16(lanes, a);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
        };
        if (runs.m_overWhite.empty() || runs.m_overWhiteColor != opaqueColor) {
            runs.m_overWhite.resize(runs.m_rowCoverage.size());
            for (std::size_t i = 0; i < runs.m_rowCoverage.size(); ++i) {
                runs.m_overWhite[i] = layOver(0xffffffffu, runs.m_rowCoverage[i], opaqueColor);
            }
            runs.m_overWhiteColor = opaqueColor;
        }
        const __m128i white = _mm_set1_epi32(-1);
        // The rows' pixels are fetched all at once: a label's place is rarely
        // in the cache, and row after row would wait for each in turn.
        for (const PixelRun& row : runs.m_rows) {
            const auto* target = reinterpret_cast<const uchar*>(
                reinterpret_cast<const QRgb*>(m_bits + (top + row.y) * m_bytesPerLine) + left + row.x);
            PrefetchMemory(target);
            PrefetchMemory(target + (row.length - 1) * qsizetype(sizeof(QRgb)));
        }
        for (const PixelRun& row : runs.m_rows) {
            auto* target = reinterpret_cast<QRgb*>(m_bits + (top + row.y) * m_bytesPerLine) + left + row.x;
            const uchar* coverage = runs.m_rowCoverage.data() + row.first;
            const QRgb* overWhite = runs.m_overWhite.data() + row.first;
            for (int i = 0; i < row.length; i += 4) {
                // Four white pixels (the usual case) take the worked-out
                // values, without a test of their coverage that would go one
                // way or the other at random.
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(before, white)) == 0xffff) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(overWhite + i)));
                    continue;
                }
                int four;
                std::memcpy(&four, coverage + i, sizeof four);
                if (four == 0) continue;
                __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
                a = _mm_unpacklo_epi16(a, a);
                const __m128i aLow = _mm_unpacklo_epi32(a, a);  // pixels 0 and 1, a lane per channel
                const __m128i aHigh = _mm_unpackhi_epi32(a, a);
                auto* place = reinterpret_cast<__m128i*>(target + i);
                const __m128i pixels = before;
                const __m128i colorLow = black ? _mm_and_si128(aLow, alphaLanes) : multiply(color, aLow);
                const __m128i colorHigh = black ? _mm_and_si128(aHigh, alphaLanes) : multiply(color, aHigh);
                const __m128i low =
                    _mm_add_epi16(colorLow, multiply(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(full, aLow)));
                const __m128i high =
                    _mm_add_epi16(colorHigh, multiply(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(full, aHigh)));
                _mm_storeu_si128(place, _mm_packus_epi16(low, high));
            }
        }
        return;
    }
#endif
    forEachClippedRun(runs.m_runs, left, top, [&](QRgb* target, int first, int count) {
        const uchar* coverage = runs.m_coverage.data() + first;
        for (int i = 0; i < count; ++i) target[i] = layOver(target[i], coverage[i], opaqueColor);
    });
}

void DirectPixelWriter::placePixels(const OpaquePixelRuns& runs) const {
    runs.m_places.clear();
    runs.m_placesStride = m_bytesPerLine;
    const qsizetype farthest = qsizetype(runs.m_size.height()) * m_bytesPerLine;
    if (farthest > std::numeric_limits<std::int32_t>::max()) return;
    runs.m_places.reserve(runs.m_pixels.size());
    for (const PixelRun& run : runs.m_runs) {
        for (int i = 0; i < run.length; ++i) {
            const qsizetype offset = run.y * m_bytesPerLine + (run.x + i) * qsizetype(sizeof(QRgb));
            runs.m_places.push_back({static_cast<std::int32_t>(offset), runs.m_pixels[std::size_t(run.first + i)]});
        }
    }
}

void DirectPixelWriter::put(const OpaquePixelRuns& runs, int x, int y) {
    if (!m_bits || !runs.m_usable) return;
    const int left = x + m_shift.x();
    const int top = y + m_shift.y();
    if (left >= m_clip.left() && top >= m_clip.top() && left + runs.m_size.width() - 1 <= m_clip.right() &&
        top + runs.m_size.height() - 1 <= m_clip.bottom()) {
        // Wholly inside, the usual case: no run needs cutting.
        if (runs.m_placesStride != m_bytesPerLine) placePixels(runs);
        if (!runs.m_places.empty()) {
            uchar* const corner = m_bits + top * m_bytesPerLine + left * qsizetype(sizeof(QRgb));
            for (const OpaquePixelRuns::PixelPlace& place : runs.m_places) {
                *reinterpret_cast<QRgb*>(corner + place.offset) = place.value;
            }
            return;
        }
    }
    forEachClippedRun(runs.m_runs, left, top, [&](QRgb* target, int first, int count) {
        const QRgb* source = runs.m_pixels.data() + first;
        // Runs are a few pixels long: a plain loop beats a call to memcpy.
        for (int i = 0; i < count; ++i) target[i] = source[i];
    });
}

void DirectPixelWriter::polyline(const QPointF* points, int count, QRgb opaqueColor) {
    if (!pointsAvailable() || count < 1) return;
    // Each point's pixel found once, for the line that ends there and the
    // one that starts there. A line within one pixel that the line before
    // it ended on adds nothing.
    QPoint from;
    bool fromFound = pixelOf(points[0], from);
    bool drawnToFrom = false;
    for (int i = 1; i < count; ++i) {
        QPoint to;
        const bool toFound = pixelOf(points[i], to);
        if (fromFound && toFound && !(drawnToFrom && to == from)) line(from, to, opaqueColor);
        drawnToFrom = fromFound && toFound;
        from = to;
        fromFound = toFound;
    }
}

bool DirectPixelWriter::pixelOf(QPointF point, QPoint& pixel) const {
    // In the picture's pixels; a pixel's centre is its whole coordinates.
    const double x = point.x() + m_shift.x();
    const double y = point.y() + m_shift.y();
    // Far off the picture (or not a number): the caller clips lines first.
    constexpr double kFar = 1e6;
    if (!(std::abs(x) < kFar && std::abs(y) < kFar)) return false;
    // (The nearest whole number of a number well inside int's range, without the library's call.)
    const auto nearest = [](double v) {
        const double up = v + 0.5;
        const int truncated = static_cast<int>(up);
        return truncated - (up < truncated ? 1 : 0);
    };
    pixel = QPoint(nearest(x), nearest(y));
    return true;
}

void DirectPixelWriter::line(QPoint from, QPoint to, QRgb opaqueColor) {
    // From the end pixels (so that the lines of a polyline meet), one pixel
    // per step along the longer axis.
    const int x0 = from.x();
    const int y0 = from.y();
    const int x1 = to.x();
    const int y1 = to.y();
    if (std::max(x0, x1) < m_clip.left() || std::min(x0, x1) > m_clip.right() || std::max(y0, y1) < m_clip.top() ||
        std::min(y0, y1) > m_clip.bottom()) {
        return;
    }
    const bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    // Along the major axis from its lower end, `steps` pixels on while the
    // minor axis moves by `rise`: the k-th pixel is off by the nearest whole
    // number to k rise / steps (halves up), followed in whole numbers: q is
    // that offset and r the remainder of 2 k rise + steps over 2 steps.
    int majorFrom = alongX ? x0 : y0;
    int majorTo = alongX ? x1 : y1;
    int minorFrom = alongX ? y0 : x0;
    int minorTo = alongX ? y1 : x1;
    if (majorFrom > majorTo) {
        std::swap(majorFrom, majorTo);
        std::swap(minorFrom, minorTo);
    }
    const qint64 steps = majorTo - majorFrom;
    const qint64 rise = minorTo - minorFrom;
    const int majorLow = alongX ? m_clip.left() : m_clip.top();
    const int majorHigh = alongX ? m_clip.right() : m_clip.bottom();
    const int minorLow = alongX ? m_clip.top() : m_clip.left();
    const int minorHigh = alongX ? m_clip.bottom() : m_clip.right();
    const qint64 first = std::max<qint64>(0, majorLow - majorFrom);
    const qint64 last = std::min<qint64>(steps, majorHigh - majorFrom);
    if (first > last) return;
    const qint64 span = 2 * std::max<qint64>(steps, 1);
    qint64 q = 0;
    qint64 r = span / 2;
    if (first > 0) {  // (a start off the picture: the only division)
        const qint64 start = 2 * first * rise + span / 2;
        q = start / span - (start % span < 0 ? 1 : 0);
        r = start - q * span;
    }
    const qsizetype majorStride = alongX ? qsizetype(sizeof(QRgb)) : m_bytesPerLine;
    const qsizetype minorStride = alongX ? m_bytesPerLine : qsizetype(sizeof(QRgb));
    // (The pixel's place as a byte offset: off the picture it is never used.)
    qsizetype offset = (majorFrom + first) * majorStride + (minorFrom + q) * minorStride;
    qint64 minor = minorFrom + q;
    for (qint64 k = first; k <= last; ++k) {
        if (minor >= minorLow && minor <= minorHigh) *reinterpret_cast<QRgb*>(m_bits + offset) = opaqueColor;
        offset += majorStride;
        r += 2 * rise;
        if (r >= span) {
            r -= span;
            ++minor;
            offset += minorStride;
        } else if (r < 0) {
            r += span;
            --minor;
            offset -= minorStride;
        }
    }
}

}  // namespace veredan
