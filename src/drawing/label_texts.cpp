#include "drawing/label_texts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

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
// Glyphs kept as coverage per font, and the labels laid glyph by glyph that
// are checked against the painter before a font's glyphs are trusted.
constexpr qsizetype kKeptGlyphs = 4096;
constexpr int kGlyphLabelsChecked = 8;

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

// Reads the coverage of what was drawn black on the white canvas within
// `box` (255 minus a channel) into `runs`, moved by `offset`, and whitens it
// again. False when a pixel is partly transparent or coloured (subpixel
// drawing) or the drawing reaches the canvas's edge.
bool readCoverage(QImage& canvas, const QRect& box, QPoint offset, CoverageRuns& runs) {
    uchar* const bits = canvas.bits();
    const qsizetype bytesPerLine = canvas.bytesPerLine();
    std::vector<uchar> coverage(static_cast<std::size_t>(canvas.width()));
    const QRect area = box.intersected(canvas.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        int x = area.left();
        while (x <= area.right()) {
            const QRgb pixel = row[x];
            if (pixel == 0xffffffff) {
                ++x;
                continue;
            }
            if (qAlpha(pixel) != 255 || x == 0 || y == 0 || y == canvas.height() - 1) return false;
            const int start = x;
            while (x <= area.right() && row[x] != 0xffffffff) {
                if (qRed(row[x]) != qBlue(row[x]) || qGreen(row[x]) != qBlue(row[x])) return false;
                coverage[static_cast<std::size_t>(x - start)] = static_cast<uchar>(255 - qBlue(row[x]));
                row[x] = 0xffffffff;
                ++x;
            }
            if (x == canvas.width()) return false;
            runs.add(start + offset.x(), y + offset.y(), coverage.data(), x - start);
        }
    }
    return true;
}

// Whether laying coverage over a picture of `size` gives exactly the
// painter's drawing of the prepared text at `origin`, over white and over a
// varied background.
bool layingMatchesPainter(const QFont& font, const QStaticText& prepared, QPointF origin, QSize size, int hints,
                          const std::function<void(DirectPixelWriter&)>& lay) {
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
            painter.setRenderHints(QPainter::RenderHints(hints), true);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawStaticText(origin, prepared);
        }
        {
            QPainter painter(&laid);
            DirectPixelWriter writer(painter);
            lay(writer);
        }
        if (laid != expected) return false;
    }
    return true;
}

// The canvas for a label of this text: the text with a margin all round (and
// four more columns on the right for the padding of coverage rows).
QSize labelCanvasSize(const QFont& font, double height, const QString& text) {
    return QSize(static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text) + height)) +
                     2 * kCoverageMargin + 4,
                 static_cast<int>(std::ceil(height)) + 2 * kCoverageMargin);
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
    QRgb rgb;
    if (!ExactOpaqueColor(pen.color(), rgb)) return false;
    // The painter places glyphs by the fraction of the label's place; moved by
    // whole pixels the label keeps its glyphs. That holds where the place and
    // the fraction are exact numbers of the same sign: well inside the picture.
    const QPoint shift = direct.shift();
    if (!(at.x() >= kCoverageMargin && at.y() >= kCoverageMargin && at.x() + shift.x() >= kCoverageMargin &&
          at.y() + shift.y() >= kCoverageMargin && at.x() < 1e6 && at.y() < 1e6)) {
        return false;
    }
    const double left = std::floor(at.x());
    const double top = std::floor(at.y());
    // At whole pixels: glyph by glyph, however many labels.
    if (left == at.x() && top == at.y() &&
        drawFromGlyphs(painter, direct, entry, text, prepared, static_cast<int>(left), static_cast<int>(top), rgb)) {
        ++m_drawnFromCoverage;
        return true;
    }
    // A drawing of more labels than could be kept a few repaints long: taking
    // their coverage would cost more than it saves.
    ++m_coverageCandidates;
    if (m_lastCoverageCandidates > kMostCoverageLabels) return false;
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
        found = entry.coverage.insert(key, takeCoverage(entry, glyphsOf(entry, text), prepared, key));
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
PreparedLabelTexts::LabelCoverage PreparedLabelTexts::takeCoverage(const FontTexts& entry, const TextGlyphs& glyphs,
                                                                   const QStaticText& prepared,
                                                                   const CoverageKey& key) {
    LabelCoverage result;
    const auto unusable = [] { return LabelCoverage(); };
    if (!glyphs.laidOut) return unusable();
    const QList<quint32>& indexes = glyphs.indexes;
    const QList<QPointF>& positions = glyphs.positions;

    const QSize size = labelCanvasSize(entry.font, entry.height, key.what);
    if (size.width() > 4096 || size.height() > 1024) return unusable();
    const QPointF origin(kCoverageMargin + key.fractionX, kCoverageMargin + key.fractionY);
    const auto hints = QPainter::RenderHints(key.hints);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    const QRawFont& font = glyphs.face;
    // The rows are read and whitened again while the one painter draws glyph
    // after glyph into them.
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
        const QRect box =
            font.boundingRect(indexes[i]).translated(origin + positions[i]).toAlignedRect().adjusted(-2, -2, 2, 2);
        if (!readCoverage(canvas, box, QPoint(0, 0), result.runs)) return unusable();
    }
    painter.end();

    result.runs.finish();
    if (!layingMatchesPainter(entry.font, prepared, origin, size, key.hints,
                              [&](DirectPixelWriter& writer) { writer.blend(result.runs, 0, 0, qRgb(0, 0, 0)); })) {
        return unusable();
    }
    result.usable = true;
    return result;
}

PreparedLabelTexts::TextGlyphs& PreparedLabelTexts::glyphsOf(FontTexts& entry, const QString& text) {
    auto found = entry.glyphs.find(text);
    if (found != entry.glyphs.end()) return *found;
    if (entry.glyphs.size() >= kKeptTexts) entry.glyphs.clear();
    TextGlyphs glyphs;
    QTextLayout layout(text, entry.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && !runs.front().isRightToLeft()) {
        glyphs.indexes = runs.front().glyphIndexes();
        glyphs.positions = runs.front().positions();
        glyphs.face = runs.front().rawFont();
        glyphs.laidOut = glyphs.indexes.size() == glyphs.positions.size();
        if (!entry.rawFont.isValid()) entry.rawFont = glyphs.face;
        // Glyphs from another face than the one kept for the font: laid label by label.
        glyphs.usable = glyphs.laidOut && !glyphs.indexes.isEmpty() && glyphs.face == entry.rawFont;
    }
    return *entry.glyphs.insert(text, glyphs);
}

// The glyph drawn alone, black on white, at its fraction of a pixel, its
// coverage placed as from the whole pixel it falls in.
std::shared_ptr<const CoverageRuns> PreparedLabelTexts::takeGlyphCoverage(const FontTexts& entry,
                                                                          const GlyphKey& key) {
    const QRectF bounds = entry.rawFont.boundingRect(key.what);
    if (!(bounds.width() < 1024 && bounds.height() < 1024)) return nullptr;
    // Whole pixels from the canvas's corner to the glyph's place, so that its
    // box lies kCoverageMargin inside the canvas.
    const QPoint shift(kCoverageMargin - static_cast<int>(std::floor(bounds.left())),
                       kCoverageMargin - static_cast<int>(std::floor(bounds.top())));
    const QSize size(static_cast<int>(std::ceil(bounds.width())) + 2 * kCoverageMargin + 6,
                     static_cast<int>(std::ceil(bounds.height())) + 2 * kCoverageMargin + 2);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(QPainter::RenderHints(key.hints), true);
        painter.setPen(Qt::black);
        QGlyphRun one;
        one.setRawFont(entry.rawFont);
        one.setGlyphIndexes({key.what});
        one.setPositions({QPointF(key.fractionX, key.fractionY)});
        painter.drawGlyphRun(QPointF(shift), one);
    }
    auto runs = std::make_shared<CoverageRuns>();
    if (!readCoverage(canvas, canvas.rect(), -shift, *runs)) return nullptr;
    runs->finish();
    return runs;
}

bool PreparedLabelTexts::drawFromGlyphs(QPainter& painter, DirectPixelWriter& direct, FontTexts& entry,
                                        const QString& text, const QStaticText& prepared, int left, int top,
                                        QRgb color) {
    if (entry.glyphLaying == GlyphLaying::Refused) return false;
    TextGlyphs& glyphs = glyphsOf(entry, text);
    if (!glyphs.usable) return false;
    const int hints = static_cast<int>(painter.renderHints());
    if (glyphs.partsHints != hints) {
        // Each glyph's coverage, taken the first time it comes at its fraction.
        glyphs.parts.clear();
        for (qsizetype i = 0; i < glyphs.indexes.size(); ++i) {
            const QPointF place = glyphs.positions[i];
            const double wholeX = std::floor(place.x());
            const double wholeY = std::floor(place.y());
            if (!(std::abs(wholeX) < 1e6 && std::abs(wholeY) < 1e6)) return false;
            const GlyphKey key{glyphs.indexes[i], place.x() - wholeX, place.y() - wholeY, hints};
            auto found = entry.glyphCoverage.constFind(key);
            if (found == entry.glyphCoverage.constEnd()) {
                if (entry.glyphCoverage.size() >= kKeptGlyphs) entry.glyphCoverage.clear();
                found = entry.glyphCoverage.insert(key, takeGlyphCoverage(entry, key));
            }
            if (!*found) {
                glyphs.parts.clear();
                return false;
            }
            glyphs.parts.push_back({*found, QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY))});
        }
        glyphs.partsHints = hints;
    }
    // The first labels of a font laid so are checked against the painter.
    if (entry.glyphLaying == GlyphLaying::Unchecked) {
        const QSize size = labelCanvasSize(entry.font, entry.height, text);
        const auto lay = [&](DirectPixelWriter& writer) {
            for (const GlyphPart& part : glyphs.parts) {
                writer.blend(*part.runs, kCoverageMargin + part.at.x(), kCoverageMargin + part.at.y(), qRgb(0, 0, 0));
            }
        };
        if (size.width() > 4096 || size.height() > 1024 ||
            !layingMatchesPainter(entry.font, prepared, QPointF(kCoverageMargin, kCoverageMargin), size, hints, lay)) {
            entry.glyphLaying = GlyphLaying::Refused;
            return false;
        }
        if (++entry.glyphLabelsChecked >= kGlyphLabelsChecked) entry.glyphLaying = GlyphLaying::Trusted;
    }
    for (const GlyphPart& part : glyphs.parts) direct.blend(*part.runs, left + part.at.x(), top + part.at.y(), color);
    return true;
}

}  // namespace veredan
