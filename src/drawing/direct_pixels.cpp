#include "drawing/direct_pixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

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

namespace {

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
}

void DirectPixelWriter::prefetch(const OpaquePixelRuns& runs, int x, int y) const {
    if (!m_bits || !runs.m_usable) return;
    const int left = std::clamp(x + m_shift.x(), m_clip.left(), m_clip.right());
    const int top = std::max(y + m_shift.y(), m_clip.top());
    const int bottom = std::min(y + m_shift.y() + runs.m_size.height() - 1, m_clip.bottom());
    for (int row = top; row <= bottom; ++row) {
        PrefetchMemory(reinterpret_cast<const QRgb*>(m_bits + row * m_bytesPerLine) + left);
    }
}

void DirectPixelWriter::put(const OpaquePixelRuns& runs, int x, int y) {
    if (!m_bits || !runs.m_usable) return;
    const int left = x + m_shift.x();
    const int top = y + m_shift.y();
    if (left >= m_clip.left() && top >= m_clip.top() && left + runs.m_size.width() - 1 <= m_clip.right() &&
        top + runs.m_size.height() - 1 <= m_clip.bottom()) {
        // Wholly inside, the usual case: no run needs cutting. Runs are a
        // pixel or two long, so the short ones are copied without a loop.
        uchar* const corner = m_bits + top * m_bytesPerLine + left * qsizetype(sizeof(QRgb));
        const QRgb* const pixels = runs.m_pixels.data();
        for (const OpaquePixelRuns::Run& run : runs.m_runs) {
            auto* target = reinterpret_cast<QRgb*>(corner + run.y * m_bytesPerLine) + run.x;
            const QRgb* source = pixels + run.firstPixel;
            switch (run.length) {
                case 2: target[1] = source[1]; [[fallthrough]];
                case 1: target[0] = source[0]; break;
                default:
                    for (int i = 0; i < run.length; ++i) target[i] = source[i];
            }
        }
        return;
    }
    for (const OpaquePixelRuns::Run& run : runs.m_runs) {
        const int row = top + run.y;
        if (row < m_clip.top() || row > m_clip.bottom()) continue;
        const int from = std::max(left + run.x, m_clip.left());
        const int to = std::min(left + run.x + run.length, m_clip.right() + 1);
        if (from >= to) continue;
        auto* target = reinterpret_cast<QRgb*>(m_bits + row * m_bytesPerLine) + from;
        const QRgb* source = runs.m_pixels.data() + run.firstPixel + (from - left - run.x);
        // Runs are a few pixels long: a plain loop beats a call to memcpy.
        for (int i = 0; i < to - from; ++i) target[i] = source[i];
    }
}

}  // namespace veredan
