#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <memory>
#include <vector>

#include "drawing/direct_pixels.h"

class QPainter;

namespace veredan {

// Labels of the drawing, laid out once per text and font and kept between
// repaints: shaping a text costs far more than drawing its glyphs, and a
// repaint draws the same designations again. What is drawn is the same as
// QPainter::drawText at the label's baseline (underlined and otherwise lined
// fonts, and transformed painters, are drawn by drawText itself).
//
// Given a picture it may write into directly, a label met again at the same
// fraction of a pixel is not drawn by the painter at all: the coverage of its
// glyphs, taken once from the painter's own drawing, is laid over the picture
// glyph after glyph with the painter's arithmetic. Only labels whose coverage
// reproduces the painter's picture exactly over test backgrounds are kept so.
//
// A label at whole pixels is laid glyph after glyph from the coverage of
// each glyph at its place in the label, kept per font: labels sharing glyphs
// (as designations do) need no coverage of their own, however many there
// are. A font's labels are laid so once the first few matched the painter's
// drawing exactly; if one does not, they go the label-by-label way.
class PreparedLabelTexts {
public:
    // Draws the text in the painter's font and pen with its top-left corner
    // at a device point; skipped when it cannot reach the picture. `direct`
    // writes into the painter's picture (built on the same painter) or is null.
    void draw(QPainter& painter, QPointF topLeft, const QString& text, QSizeF pixels,
              DirectPixelWriter* direct = nullptr);

    // A new repaint: how many labels may have their coverage taken is counted
    // per repaint, so no single repaint pays for many of them; after a repaint
    // of too many labels to keep, all are drawn by the painter.
    void startRepaint();
    // Labels of this repaint laid from their coverage (for checks and measurements).
    int drawnFromCoverage() const { return m_drawnFromCoverage; }

private:
    // What is drawn (a label's text, a glyph's index) at a fraction of a
    // pixel under the painter's hints: what its coverage depends on.
    template <typename What>
    struct PlacedKey {
        What what;
        double fractionX;
        double fractionY;
        int hints;
        friend bool operator==(const PlacedKey&, const PlacedKey&) = default;
        friend size_t qHash(const PlacedKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.what, key.fractionX, key.fractionY, key.hints);
        }
    };
    using CoverageKey = PlacedKey<QString>;
    // A glyph at its place in a label at whole pixels.
    using GlyphKey = PlacedKey<quint32>;
    struct LabelCoverage {
        CoverageRuns runs;  // its origin kCoverageMargin pixels left of and above the label's pixel
        bool usable = false;
    };
    // A glyph's coverage and the whole pixels from the label's pixel to its own.
    struct GlyphPart {
        std::shared_ptr<const CoverageRuns> runs;
        QPoint at;
    };
    // A text's glyphs as its one line lays them out (`laidOut`: in one run
    // from left to right) and their face; `usable` for laying glyph by glyph
    // (some glyphs, all of the font's own face); and their coverage under the
    // hints the text was last laid with.
    struct TextGlyphs {
        QList<quint32> indexes;
        QList<QPointF> positions;
        QRawFont face;
        bool laidOut = false;
        bool usable = false;
        std::vector<GlyphPart> parts;
        int partsHints = -1;
    };
    enum class GlyphLaying { Unchecked, Trusted, Refused };
    struct FontTexts {
        QFont font;
        double ascent = 0.0;
        double height = 0.0;
        QHash<QString, QStaticText> texts;
        QHash<QString, TextGlyphs> glyphs;
        QRawFont rawFont;
        // Null: the glyph cannot be laid from coverage.
        QHash<GlyphKey, std::shared_ptr<const CoverageRuns>> glyphCoverage;
        GlyphLaying glyphLaying = GlyphLaying::Unchecked;
        int glyphLabelsChecked = 0;
        QHash<CoverageKey, LabelCoverage> coverage;
        // Labels drawn once at their place; their coverage is taken when they come again.
        QHash<CoverageKey, bool> seenOnce;
    };
    FontTexts& textsFor(const QFont& font);
    bool drawFromCoverage(QPainter& painter, DirectPixelWriter& direct, FontTexts& entry, const QString& text,
                          const QStaticText& prepared, QPointF at);
    static LabelCoverage takeCoverage(const FontTexts& entry, const TextGlyphs& glyphs, const QStaticText& prepared,
                                      const CoverageKey& key);
    // Lays a label at whole pixels (left, top) glyph after glyph; false when
    // it cannot be laid so.
    bool drawFromGlyphs(QPainter& painter, DirectPixelWriter& direct, FontTexts& entry, const QString& text,
                        const QStaticText& prepared, int left, int top, QRgb color);
    TextGlyphs& glyphsOf(FontTexts& entry, const QString& text);
    static std::shared_ptr<const CoverageRuns> takeGlyphCoverage(const FontTexts& entry, const GlyphKey& key);

    std::vector<FontTexts> m_fonts;
    int m_coverageTakesLeft = 0;
    int m_drawnFromCoverage = 0;
    // Labels that could be laid from coverage, in this repaint and the one before.
    int m_coverageCandidates = 0;
    int m_lastCoverageCandidates = 0;
};

}  // namespace veredan
