#include "drawing/label_texts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace veredan {

namespace {

// Fonts kept at once: the picture's own and its italic and underlined forms.
constexpr std::size_t kKeptFonts = 4;
// Texts kept per font; further ones are drawn without being kept, so a huge
// drawing does not hold a layout of every point name.
constexpr qsizetype kKeptTexts = 8192;
// Labels kept as coverage per font, and labels remembered as seen once; past
// that the lists start again (after a scroll most of them are of old places).
constexpr qsizetype kKeptCoverages = 2048;
constexpr qsizetype kRememberedPlaces = 8192;
// Labels of one repaint beyond which none is laid from coverage.
constexpr int kMostCoverageLabels = 512;
// Labels whose coverage one repaint may take (each costs a few drawings of
// it): a repaint of many new labels pays for only a few.
constexpr int kCoverageTakesPerRepaint = 16;
// Pixels around a label where its coverage is taken: its glyphs may reach a
// little left of and above its corner. A label is drawn from coverage only
// this far into the picture, where the fraction of its place is exact.
constexpr int kCoverageMargin = 8;

// Laid out text draws the same as drawText only for a single plain line.
bool isSingleLine(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20) return false;
    }
    return true;
}

// A picture of grey levels that vary from pixel to pixel, for checking that
// coverage lays a label over any background as the painter does.
QImage greyPattern(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grey = (x * 37 + y * 91 + (x * y) % 7) & 0xff;
            row[x] = qRgb(grey, (grey + 85) & 0xff, (grey + 170) & 0xff);
        }
    }
    return image;
}

}  // namespace

PreparedLabelTexts::FontTexts& PreparedLabelTexts::textsFor(const QFont& font) {
    for (FontTexts& entry : m_fonts) {
        if (entry.font == font) return entry;
    }
    if (m_fonts.size() >= kKeptFonts) m_fonts.clear();
    FontTexts& entry = m_fonts.emplace_back();
    entry.font = font;
    const QFontMetricsF metrics(font);
    entry.ascent = metrics.ascent();
    entry.height = metrics.height();
    return entry;
}

void PreparedLabelTexts::startRepaint() {
    m_coverageTakesLeft = kCoverageTakesPerRepaint;
    m_drawnFromCoverage = 0;
    m_lastCoverageCandidates = m_coverageCandidates;
    m_coverageCandidates = 0;
}

void PreparedLabelTexts::draw(QPainter& painter, QPointF topLeft, const QString& text, QSizeF pixels,
                              DirectPixelWriter* direct) {
    if (text.isEmpty()) return;
    FontTexts& entry = textsFor(painter.font());
    if (topLeft.x() > pixels.width() || topLeft.y() > pixels.height() || topLeft.y() + entry.height < 0) return;
    // Measuring shapes the text: only worth it when it starts left of the picture.
    if (topLeft.x() < 0 && topLeft.x() + QFontMetricsF(entry.font).horizontalAdvance(text) < 0) return;
    const QPointF baseline(topLeft.x(), topLeft.y() + entry.ascent);
    // Texts are laid out for a painter without a transformation of its own;
    // lines under, over or through the text are placed a little differently
    // by a prepared text, so such fonts draw directly.
    const QFont& font = entry.font;
    if (painter.transform().type() != QTransform::TxNone || font.underline() || font.overline() || font.strikeOut()) {
        painter.drawText(baseline, text);
        return;
    }
    auto found = entry.texts.find(text);
    if (found == entry.texts.end()) {
        if (entry.texts.size() >= kKeptTexts || !isSingleLine(text)) {
            painter.drawText(baseline, text);
            return;
        }
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), entry.font);
        found = entry.texts.insert(text, prepared);
    }
    // A prepared text is placed by its top-left corner, the line's ascent above the baseline.
    const QPointF at(topLeft.x(), baseline.y() - entry.ascent);
    if (direct && drawFromCoverage(painter, *direct, entry, text, *found, at)) return;
    painter.drawStaticText(at, *found);
}

bool PreparedLabelTexts::drawFromCoverage(QPainter& painter, DirectPixelWriter& direct, FontTexts& entry,
                                          const QString& text, const QStaticText& prepared, QPointF at) {
    if (!direct.coverageAvailable()) return false;
    // The painter may have changed since the writer was made.
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    // A plain opaque pen whose colour has no more precision than the picture.
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern) return false;
    const QColor color = pen.color();
    const QRgb rgb = color.rgba();
    if (color.spec() != QColor::Rgb || qAlpha(rgb) != 255 || color.rgba64() != QRgba64::fromArgb32(rgb)) {
        return false;
    }
    // The painter places glyphs by the fraction of the label's place; moved by
    // whole pixels the label keeps its glyphs. That holds where the place and
    // the fraction are exact numbers of the same sign: well inside the picture.
    const QPoint shift = direct.shift();
    if (!(at.x() >= kCoverageMargin && at.y() >= kCoverageMargin && at.x() + shift.x() >= kCoverageMargin &&
          at.y() + shift.y() >= kCoverageMargin && at.x() < 1e6 && at.y() < 1e6)) {
        return false;
    }
    // A drawing of more labels than could be kept a few repaints long: taking
    // their coverage would cost more than it saves.
    ++m_coverageCandidates;
    if (m_lastCoverageCandidates > kMostCoverageLabels) return false;
    const double left = std::floor(at.x());
    const double top = std::floor(at.y());
    const CoverageKey key{text, at.x() - left, at.y() - top, static_cast<int>(painter.renderHints())};
    auto found = entry.coverage.constFind(key);
    if (found == entry.coverage.constEnd()) {
        // Coverage is taken for a label that comes again, not for every place a scroll passes.
        if (!entry.seenOnce.contains(key)) {
            if (entry.seenOnce.size() >= kRememberedPlaces) entry.seenOnce.clear();
            entry.seenOnce.insert(key, true);
            return false;
        }
        if (m_coverageTakesLeft <= 0) return false;
        --m_coverageTakesLeft;
        entry.seenOnce.remove(key);
        if (entry.coverage.size() >= kKeptCoverages) entry.coverage.clear();
        found = entry.coverage.insert(key, takeCoverage(entry, prepared, key));
    }
    if (!found->usable) return false;
    direct.blend(found->runs, static_cast<int>(left) - kCoverageMargin, static_cast<int>(top) - kCoverageMargin, rgb);
    ++m_drawnFromCoverage;
    return true;
}

// The label's glyphs drawn one by one, black on white, each giving the
// coverage of its pixels (255 minus a channel); then the whole checked
// against the painter's own drawing of the label over white and over a
// varied background. Unusable when anything differs, when a glyph reaches
// the edge of the drawing area, when glyphs come from more than one font or
// run right to left, or when the glyphs are coloured (subpixel drawing).
PreparedLabelTexts::LabelCoverage PreparedLabelTexts::takeCoverage(const FontTexts& entry,
                                                                   const QStaticText& prepared,
                                                                   const CoverageKey& key) {
    LabelCoverage result;
    const auto unusable = [] { return LabelCoverage(); };
    QTextLayout layout(key.text, entry.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> glyphRuns = layout.glyphRuns();
    if (glyphRuns.size() != 1 || glyphRuns.front().isRightToLeft()) return unusable();
    const QGlyphRun& glyphs = glyphRuns.front();
    const QList<quint32> indexes = glyphs.glyphIndexes();
    const QList<QPointF> positions = glyphs.positions();

    const QFontMetricsF metrics(entry.font);
    // (Four more columns on the right take the padding of the coverage's rows.)
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(key.text) + entry.height)) +
                         2 * kCoverageMargin + 4,
                     static_cast<int>(std::ceil(entry.height)) + 2 * kCoverageMargin);
    if (size.width() > 4096 || size.height() > 1024) return unusable();
    const QPointF origin(kCoverageMargin + key.fractionX, kCoverageMargin + key.fractionY);
    const auto hints = QPainter::RenderHints(key.hints);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    // The rows are read and whitened again through the pixels themselves
    // while the one painter draws glyph after glyph into them.
    uchar* const bits = canvas.bits();
    const qsizetype bytesPerLine = canvas.bytesPerLine();
    const QRect whole = canvas.rect();
    const QRawFont font = glyphs.rawFont();
    std::vector<uchar> coverage(static_cast<std::size_t>(size.width()));
    QPainter painter(&canvas);
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(hints, true);
    painter.setPen(Qt::black);
    QGlyphRun one;
    one.setRawFont(font);
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        one.setGlyphIndexes({indexes[i]});
        one.setPositions({positions[i]});
        painter.drawGlyphRun(origin, one);
        // Only around the glyph's box is looked at and whitened again; a
        // pixel outside it would be missed, and the check below would fail.
        const QRect box = font.boundingRect(indexes[i])
                              .translated(origin + positions[i])
                              .toAlignedRect()
                              .adjusted(-2, -2, 2, 2)
                              .intersected(whole);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            int x = box.left();
            while (x <= box.right()) {
                const QRgb pixel = row[x];
                if (pixel == 0xffffffff) {
                    ++x;
                    continue;
                }
                if (qAlpha(pixel) != 255 || x == 0 || y == 0 || y == size.height() - 1) return unusable();
                const int start = x;
                while (x <= box.right() && row[x] != 0xffffffff) {
                    // Coloured glyph edges: drawn for a subpixel layout.
                    if (qRed(row[x]) != qBlue(row[x]) || qGreen(row[x]) != qBlue(row[x])) return unusable();
                    coverage[static_cast<std::size_t>(x - start)] = static_cast<uchar>(255 - qBlue(row[x]));
                    row[x] = 0xffffffff;
                    ++x;
                }
                if (x == size.width()) return unusable();
                result.runs.add(start, y, coverage.data(), x - start);
            }
        }
    }
    painter.end();

    result.runs.finish();
    for (const QImage& background : {QImage(), greyPattern(size)}) {
        QImage expected = background;
        if (expected.isNull()) {
            expected = QImage(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::white);
        }
        QImage laid = expected;
        {
            QPainter painter(&expected);
            painter.setRenderHints(painter.renderHints(), false);
            painter.setRenderHints(hints, true);
            painter.setFont(entry.font);
            painter.setPen(Qt::black);
            painter.drawStaticText(origin, prepared);
        }
        {
            QPainter painter(&laid);
            DirectPixelWriter writer(painter);
            writer.blend(result.runs, 0, 0, qRgb(0, 0, 0));
        }
        if (laid != expected) return unusable();
    }
    result.usable = true;
    return result;
}

}  // namespace veredan
