#include "document/page_layout_measurer.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace veredan {

namespace {

QStringList textLines(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain.split(QLatin1Char('\n'));
}

int pixelsToTwips(double pixels, double dpi) {
    if (dpi <= 0) return 0;
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

}  // namespace

FontTextMeasurer::FontTextMeasurer(const QFont& font, double logicalDpi)
    : m_font(font), m_dpi(logicalDpi) {}

int FontTextMeasurer::textWidth(const QString& text) const {
    const QFontMetricsF metrics(m_font);
    double widest = 0;
    for (const QString& line : textLines(text)) widest = std::max(widest, metrics.horizontalAdvance(line));
    return pixelsToTwips(widest, m_dpi);
}

int FontTextMeasurer::textHeight(const QString& text) const {
    const QFontMetricsF metrics(m_font);
    return pixelsToTwips(metrics.lineSpacing() * static_cast<double>(textLines(text).size()), m_dpi);
}

}  // namespace veredan
