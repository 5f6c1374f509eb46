#include "drawing/label_texts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace veredan {

namespace {

// Fonts kept at once: the picture's own and its italic and underlined forms.
constexpr std::size_t kKeptFonts = 4;
// Texts kept per font; further ones are drawn without being kept, so a huge
// drawing does not hold a layout of every point name.
constexpr qsizetype kKeptTexts = 8192;

// Laid out text draws the same as drawText only for a single plain line.
bool isSingleLine(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20) return false;
    }
    return true;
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

void PreparedLabelTexts::draw(QPainter& painter, QPointF topLeft, const QString& text, QSizeF pixels) {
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
    painter.drawStaticText(QPointF(topLeft.x(), baseline.y() - entry.ascent), *found);
}

}  // namespace veredan
