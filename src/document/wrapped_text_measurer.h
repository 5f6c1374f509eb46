#pragma once

#include <QFont>
#include <QString>

#include <functional>

#include "document/page_layout_measurer.h"

namespace veredan {

// Measures captions and notes as their labels show them: broken into lines
// at word boundaries within the column the text stands in. The page layout
// counts a text's lines as (width ÷ column width) + 1 and multiplies them by
// the height, so a text that wraps into n lines is given the width
// (n - 1) × column width and the height of one line; the layout then makes
// its row exactly as tall as the label needs. A text without a column
// (width 0 or less) is measured as one unbroken line per line break.
class WrappedTextMeasurer final : public PageTextMeasurer {
public:
    // columnOf answers the width in twips of the column a text is shown in.
    WrappedTextMeasurer(const QFont& font, double logicalDpi, std::function<int(const QString&)> columnOf);
    int textWidth(const QString& text) const override;
    int textHeight(const QString& text) const override;

    // Lines the text takes in a column of that many pixels (at least 1).
    int wrappedLines(const QString& text, int columnPixels) const;

private:
    QFont m_font;
    double m_dpi;
    std::function<int(const QString&)> m_columnOf;
    FontTextMeasurer m_plain;
};

}  // namespace veredan
