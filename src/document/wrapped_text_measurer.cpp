/*
 * Counts the lines a text breaks into within its column and turns that count into the width the
 * page layout expects. textWidth and textHeight each ask m_columnOf for the column and, when it or
 * the resolution is not positive, leave the measuring to m_plain.
 */
#include "document/wrapped_text_measurer.h"

#include <QFontMetrics>
#include <QRect>

#include <climits>
#include <cmath>

namespace veredan {

WrappedTextMeasurer::WrappedTextMeasurer(const QFont& font, double logicalDpi,
                                         std::function<int(const QString&)> columnOf)
    : m_font(font), m_dpi(logicalDpi), m_columnOf(std::move(columnOf)), m_plain(font, logicalDpi) {}

int WrappedTextMeasurer::wrappedLines(const QString& text, int columnPixels) const {
    if (columnPixels <= 0) return 1;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QFontMetrics metrics(m_font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, columnPixels, INT_MAX / 2), Qt::TextWordWrap, plain);
    const int spacing = std::max(metrics.lineSpacing(), 1);
    // Rounds up, so a started line counts: a height of 33 with a spacing of 16 gives 48 / 16 = 3.
    return std::max(1, (bounds.height() + spacing - 1) / spacing);
}

int WrappedTextMeasurer::textWidth(const QString& text) const {
    const int column = m_columnOf ? m_columnOf(text) : 0;
    if (column <= 0 || m_dpi <= 0) return m_plain.textWidth(text);
    // 1440 twips make an inch: 2880 twips at 96 dpi are 192 pixels.
    const int pixels = static_cast<int>(std::floor(column * m_dpi / 1440.0));
    const long long width = static_cast<long long>(wrappedLines(text, pixels) - 1) * column;
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

int WrappedTextMeasurer::textHeight(const QString& text) const {
    const int column = m_columnOf ? m_columnOf(text) : 0;
    if (column <= 0 || m_dpi <= 0) return m_plain.textHeight(text);
    return m_plain.textHeight(QStringLiteral("X"));
}

}  // namespace veredan
