#pragma once

#include <QFont>
#include <QString>

namespace veredan {

// Measures a text as the main window's font renders it, in twips
// (1440 twips to the logical inch). The page layout counts caption and note
// lines with it, so the layout rules can be checked with fixed metrics.
class PageTextMeasurer {
public:
    virtual ~PageTextMeasurer() = default;
    virtual int textWidth(const QString& text) const = 0;
    virtual int textHeight(const QString& text) const = 0;
};

// Measures with a real font at a given logical DPI. Line breaks (CR LF or LF)
// start new lines: the width is that of the widest line, the height the line
// spacing times the number of lines.
class FontTextMeasurer final : public PageTextMeasurer {
public:
    FontTextMeasurer(const QFont& font, double logicalDpi);
    int textWidth(const QString& text) const override;
    int textHeight(const QString& text) const override;

private:
    QFont m_font;
    double m_dpi;
};

}  // namespace veredan
