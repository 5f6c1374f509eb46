#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgba64>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/large_buffers.h"

class QPainter;

namespace veredan {

// The colour as the picture's 32-bit pixels hold it, when it is opaque and
// has no more precision than they have: the painter, which draws from the
// colour's 16-bit channels, then puts exactly `rgb` where it covers a pixel.
inline bool ExactOpaqueColor(const QColor& color, QRgb& rgb) {
    rgb = color.rgba();
    return qAlpha(rgb) == 255 && color.rgba64() == QRgba64::fromArgb32(rgb);
}

// A run of pixels along a row of a small picture, from (x, y) rightwards,
// whose values start at `first` in the picture's list of them.
struct PixelRun {
    int x;
    int y;
    int length;
    int first;
};

// The fully opaque pixels of a small picture as runs along its rows. Painting
// such a picture over anything gives exactly these pixels and leaves every
// other one as it was, so the runs can be copied instead of blended.
class OpaquePixelRuns {
public:
    OpaquePixelRuns() = default;
    // Empty (and not usable) when a pixel of the picture is partly
    // transparent: only the painter blends those right.
    explicit OpaquePixelRuns(const QImage& picture);

    bool usable() const { return m_usable; }

private:
    friend class DirectPixelWriter;
    std::vector<PixelRun> m_runs;  // values in m_pixels
    std::vector<QRgb> m_pixels;
    QSize m_size;
    bool m_usable = false;
    // Every pixel with its byte offset from the top-left pixel in a picture
    // of m_placesStride bytes per line, worked out by the writer at the first
    // put into such a picture: a put is then one plain loop of stores, with
    // no row arithmetic and no branch on the lengths of runs (a pixel or two
    // each, in no order a processor could predict). Empty when an offset
    // would not fit the field.
    struct PixelPlace {
        std::int32_t offset;
        QRgb value;
    };
    mutable std::vector<PixelPlace> m_places;
    mutable qsizetype m_placesStride = -1;
};

// How much of each pixel a small antialiased shape covers (1 to 255), as runs
// along its rows, kept in the order the shape's parts were laid down: parts
// that overlap are laid over one another in that order.
class CoverageRuns {
public:
    // A run of coverage values from (x, y) rightwards; none of them is 0.
    void add(int x, int y, const uchar* coverage, int length);
    // Once every run is added: where no pixel is covered twice, the runs are
    // also kept as whole rows (uncovered pixels 0), which are laid faster.
    void finish();
    bool empty() const { return m_runs.empty(); }

private:
    friend class DirectPixelWriter;
    std::vector<PixelRun> m_runs;  // values in m_coverage
    std::vector<uchar> m_coverage;
    // The rows: lengths a multiple of 4, padded with 0 on the right.
    std::vector<PixelRun> m_rows;
    std::vector<uchar> m_rowCoverage;
    QRect m_rowBounds;  // padding included
    // The rows laid in m_overWhiteColor over white pixels, worked out at the
    // first blend in that colour: labels mostly land on white.
    mutable std::vector<QRgb> m_overWhite;
    mutable QRgb m_overWhiteColor = 0;
};

// Writes opaque pixels straight into the picture a painter paints on, when
// the painter would put them there unchanged: a raster engine drawing into an
// image of 32-bit pixels, no transformation but a whole-pixel shift, no clip
// beyond one rectangle, source-over composition at full opacity. Otherwise
// the writer is unavailable and the caller paints through the painter.
// Writes go to the picture at once, in order with what the painter draws.
class DirectPixelWriter {
public:
    explicit DirectPixelWriter(QPainter& painter);

    bool available() const { return m_bits != nullptr; }

    // The runs with the picture's top-left pixel at (x, y) in the painter's
    // coordinates; pixels outside the picture or its clip are left out.
    void put(const OpaquePixelRuns& runs, int x, int y);

    // Starts loading the picture's rows that put() will write for these
    // runs at (x, y), a few points before it does: the picture is larger than
    // the cache, and symbols land all over it.
    // (Inline: it is called once per symbol, and the call cost as much as the hints.)
    void prefetch(const OpaquePixelRuns& runs, int x, int y) const {
        if (!m_bits || !runs.m_usable) return;
        const int left = std::clamp(x + m_shift.x(), m_clip.left(), m_clip.right());
        const int top = std::max(y + m_shift.y(), m_clip.top());
        const int bottom = std::min(y + m_shift.y() + runs.m_size.height() - 1, m_clip.bottom());
        for (int row = top; row <= bottom; ++row) {
            PrefetchMemory(reinterpret_cast<const QRgb*>(m_bits + row * m_bytesPerLine) + left);
        }
    }

    // Coverage too: available, and the picture's pixels are premultiplied or
    // opaque, so laying a colour over them is the plain weighted sum below.
    bool coverageAvailable() const { return available() && m_premultiplied; }
    // Lays an opaque colour over the picture by coverage, run after run, the
    // way the raster engine lays an antialiased glyph of an opaque pen: each
    // channel becomes colour × coverage + pixel × (255 − coverage), each
    // product divided by 255 and rounded on its own; full coverage writes the
    // colour. (x, y) is the runs' origin in the painter's coordinates.
    void blend(const CoverageRuns& runs, int x, int y, QRgb opaqueColor);
    // The whole-pixel shift from the painter's coordinates to the picture's.
    QPoint shift() const { return m_shift; }

    // Points too: available and the painter draws without antialiasing.
    bool pointsAvailable() const { return available() && m_aliased; }
    // One pixel where drawPoints with a cosmetic one-pixel pen of this
    // (opaque) colour puts it: the device point rounded half away from zero.
    void putPoint(QPointF at, QRgb color) {
        QRgb* pixel = pointPixel(at);
        if (pixel) *pixel = color;
    }
    // The pixel putPoint writes for a point, null when points are unavailable
    // or it lies off the picture.
    QRgb* pointPixel(QPointF at) const {
        if (!pointsAvailable()) return nullptr;
        const double x = at.x() + m_shift.x();
        const double y = at.y() + m_shift.y();
        // Far outside (or not a number): nothing to round.
        if (!(x > m_clip.left() - 1.0 && x < m_clip.right() + 1.0 && y > m_clip.top() - 1.0 &&
              y < m_clip.bottom() + 1.0)) {
            return nullptr;
        }
        const int column = qRound(x);
        const int row = qRound(y);
        if (column < m_clip.left() || column > m_clip.right() || row < m_clip.top() || row > m_clip.bottom()) {
            return nullptr;
        }
        return reinterpret_cast<QRgb*>(m_bits + row * m_bytesPerLine) + column;
    }

    // A polyline of one-pixel lines in an opaque colour, when points are
    // available. Each line joins the pixel of its start to the pixel of its
    // end (the pixels putPoint writes for them), one pixel per step along its
    // longer axis, the nearest to the joining line on the other: a raster
    // engine's own aliased line may lie a pixel aside here and there. Pixels
    // off the picture are left out.
    void polyline(const QPointF* points, int count, QRgb opaqueColor);

private:
    // The pixel of a point in the painter's coordinates (false far off the picture).
    bool pixelOf(QPointF point, QPoint& pixel) const;
    void line(QPoint from, QPoint to, QRgb opaqueColor);
    // Works out the runs' pixel places for this picture's line length.
    void placePixels(const OpaquePixelRuns& runs) const;
    // For the part of every run inside the clip, the runs' origin at the
    // picture's pixel (left, top): write(first pixel, index of its value, count).
    template <typename Write>
    void forEachClippedRun(const std::vector<PixelRun>& runs, int left, int top, Write write) const {
        for (const PixelRun& run : runs) {
            const int row = top + run.y;
            if (row < m_clip.top() || row > m_clip.bottom()) continue;
            const int from = std::max(left + run.x, m_clip.left());
            const int to = std::min(left + run.x + run.length, m_clip.right() + 1);
            if (from >= to) continue;
            write(reinterpret_cast<QRgb*>(m_bits + row * m_bytesPerLine) + from, run.first + (from - left - run.x),
                  to - from);
        }
    }

    uchar* m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    QPoint m_shift;
    QRect m_clip;  // in the picture's pixels
    bool m_aliased = false;
    bool m_premultiplied = false;
};

}  // namespace veredan
