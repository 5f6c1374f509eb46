#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <functional>

#include "drawing/label_texts.h"

namespace veredan {
namespace {

QImage blank() {
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

struct Label {
    QPointF topLeft;
    QString text;
    bool italic = false;
    bool underline = false;
};

void setLabelFont(QPainter& painter, const Label& label) {
    QFont font = painter.font();
    font.setItalic(label.italic);
    font.setUnderline(label.underline);
    painter.setFont(font);
}

// The labels drawn by drawText at their baselines and by the prepared texts,
// twice (the second time from what was kept), on the same painter set-up.
void expectSamePictures(const char* what, const std::vector<Label>& labels,
                        const std::function<void(QPainter&)>& setUp) {
    SCOPED_TRACE(what);
    QImage expected = blank();
    {
        QPainter painter(&expected);
        setUp(painter);
        for (const Label& label : labels) {
            setLabelFont(painter, label);
            const double ascent = QFontMetricsF(painter.font()).ascent();
            painter.drawText(QPointF(label.topLeft.x(), label.topLeft.y() + ascent), label.text);
        }
    }
    PreparedLabelTexts prepared;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QImage drawn = blank();
        QPainter painter(&drawn);
        setUp(painter);
        for (const Label& label : labels) {
            setLabelFont(painter, label);
            prepared.draw(painter, label.topLeft, label.text, QSizeF(drawn.size()));
        }
        painter.end();
        EXPECT_EQ(drawn, expected);
    }
}

TEST(PreparedLabelTexts, DrawTheSamePixelsAsDrawText) {
    const std::vector<Label> labels = {
        {{3.25, 2.5}, "50:01:0001"},        {{40.6, 20.1}, "ЗУ12", true},     {{7, 40.75}, "н12", false, true},
        {{90.5, 60}, "A1", true, true},      {{-3.5, 70}, "12:34:5678:10"},     {{150, 100}, " 12,30"},
        {{20, 90}, "два\nряда"},             {{20, 105}, "таб\tуляция"},        {{60, -4}, "верх"},
        {{3.25, 2.5}, "50:01:0001"},  // the same text again
    };
    expectSamePictures("plain", labels, [](QPainter&) {});
    expectSamePictures("red pen", labels, [](QPainter& p) { p.setPen(Qt::red); });
    expectSamePictures("scaled painter", labels, [](QPainter& p) { p.scale(1.5, 1.5); });
    expectSamePictures("larger font", labels, [](QPainter& p) {
        QFont font = p.font();
        font.setPointSizeF(13.5);
        p.setFont(font);
    });
    expectSamePictures("struck-out font", labels, [](QPainter& p) {
        QFont font = p.font();
        font.setStrikeOut(true);
        p.setFont(font);
    });
}

TEST(PreparedLabelTexts, LabelsThatCannotReachThePictureAreSkipped) {
    PreparedLabelTexts prepared;
    QImage image = blank();
    QPainter painter(&image);
    for (const QPointF at : {QPointF(161, 10), QPointF(10, 121), QPointF(-400, 10), QPointF(10, -400)}) {
        prepared.draw(painter, at, QStringLiteral("50:01:0001"), QSizeF(image.size()));
    }
    painter.end();
    EXPECT_EQ(image, blank());
}

}  // namespace
}  // namespace veredan
