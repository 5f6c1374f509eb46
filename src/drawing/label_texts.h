#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <vector>

class QPainter;

namespace veredan {

// Labels of the drawing, laid out once per text and font and kept between
// repaints: shaping a text costs far more than drawing its glyphs, and a
// repaint draws the same designations again. What is drawn is the same as
// QPainter::drawText at the label's baseline (underlined and otherwise lined
// fonts, and transformed painters, are drawn by drawText itself).
class PreparedLabelTexts {
public:
    // Draws the text in the painter's font and pen with its top-left corner
    // at a device point; skipped when it cannot reach the picture.
    void draw(QPainter& painter, QPointF topLeft, const QString& text, QSizeF pixels);

private:
    struct FontTexts {
        QFont font;
        double ascent = 0.0;
        double height = 0.0;
        QHash<QString, QStaticText> texts;
    };
    FontTexts& textsFor(const QFont& font);

    std::vector<FontTexts> m_fonts;
};

}  // namespace veredan
