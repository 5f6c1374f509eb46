/*
 * Checks that PreparedLabelTexts, which keeps what it prepared for a label between repaints,
 * paints exactly the pixels that QPainter::drawText does. A test paints the same labels on two
 * equal pictures, one by each way, and compares the images whole; the last test compares with a
 * blank one. One prepared object lives through several rounds, since a label may take a different
 * path once it has been seen. Where a DirectPixelWriter is passed, startRepaint opens each round
 * and drawnFromCoverage tells how many of its labels took the direct path.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <QRandomGenerator>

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

// Starts from the font the painter has, so a size or strike-out chosen by the set-up stays. Both
// flags are set even when false, or an italic label would leave the next ones italic.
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
            // drawText takes the left end of the baseline, while draw takes the top left corner,
            // so the ascent is added here. It is measured after the label's own font has been set.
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
    // Besides fractional places and styles, some labels cross the left, right and top edges, and
    // the line break and tab must come out however drawText at a point treats them.
    const std::vector<Label> labels = {
        {{3.25, 2.5}, "50:01:0001"},        {{40.6, 20.1}, "ЗУ12", true},     {{7, 40.75}, "н12", false, true},
        {{90.5, 60}, "A1", true, true},      {{-3.5, 70}, "12:34:5678:10"},     {{150, 100}, " 12,30"},
        {{20, 90}, "два\nряда"},             {{20, 105}, "таб\tуляция"},        {{60, -4}, "верх"},
        {{3.25, 2.5}, "50:01:0001"},  // the same text again
    };
    // Each call builds its own prepared object, so nothing kept under one pen, scale or font is
    // carried into the next set-up.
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

// What a label may land on: white, a raster's noise, lines drawn before it.
QImage backgroundPicture(const QString& kind, QImage::Format format) {
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (kind == "noise") {
        // The fixed seed gives the same noise at each call, which the comparison needs because the
        // expected and drawn pictures are made separately. Alpha is forced to 255 since a
        // premultiplied colour channel may not exceed it.
        QRandomGenerator random(20);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000);
        }
    } else if (kind == "lines") {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setPen(QPen(QColor::fromHsv(i * 30, 200, 120 + i * 10), 1 + i % 3));
            painter.drawLine(QPointF(-5, i * 11.3), QPointF(205, 120 - i * 7.7));
        }
    }
    return image.convertToFormat(format);
}

struct PlacedLabel {
    QPointF topLeft;
    QString text;
    bool italic;
    QColor color;
};

TEST(PreparedLabelTexts, LabelsLaidFromCoverageMatchThePainterOverAnyBackground) {
    const QColor green(10, 200, 30);
    const std::vector<PlacedLabel> labels = {
        {{12.25, 10.5}, "50:01:0001234:56", false, Qt::black},
        {{40.6, 30.1}, "ЗУ12", true, Qt::black},
        {{9.97, 50.75}, "AVAWffjjfi", true, Qt::red},  // italic glyphs reach over one another
        {{120.3, 70.2}, "н12", false, green},
        {{60, 40}, "50:01:0001234:56", false, Qt::black},  // the same text at a whole pixel
        {{171.5, 90.9}, "12:34:5678:10", false, Qt::black},  // across the right edge
        {{30.125, 111.6}, "Wg ЖЖ", true, Qt::blue},          // across the bottom edge
        {{3.5, 60.5}, "левый край", false, Qt::black},         // too near the left edge for coverage
        {{80.5, 15.25}, "полупрозрачная", false, QColor(200, 0, 0, 128)},
    };
    const auto drawLabel = [](QPainter& painter, const PlacedLabel& label) {
        QFont font = painter.font();
        font.setItalic(label.italic);
        painter.setFont(font);
        painter.setPen(label.color);
    };
    // Lines drawn after the labels go over them.
    const auto linesAfter = [](QPainter& painter) {
        painter.setPen(QPen(Qt::darkMagenta, 2));
        painter.drawLine(QPointF(0, 20), QPointF(200, 60));
    };
    struct Format {
        QImage::Format format;
        bool coverage;  // pictures that take labels from coverage
    };
    for (const Format format : {Format{QImage::Format_ARGB32_Premultiplied, true}, Format{QImage::Format_RGB32, true},
                                Format{QImage::Format_ARGB32, false}, Format{QImage::Format_RGB16, false}}) {
        for (const QString kind : {"white", "noise", "lines"}) {
            SCOPED_TRACE(::testing::Message() << "format " << format.format << ", " << kind.toStdString());
            QImage expected = backgroundPicture(kind, format.format);
            {
                QPainter painter(&expected);
                for (const PlacedLabel& label : labels) {
                    drawLabel(painter, label);
                    const double ascent = QFontMetricsF(painter.font()).ascent();
                    painter.drawText(QPointF(label.topLeft.x(), label.topLeft.y() + ascent), label.text);
                }
                linesAfter(painter);
            }
            // A new object for each format and background, so that round 0 really is the first
            // sight of the labels.
            PreparedLabelTexts prepared;
            // Seen once, then coverage taken, then laid from it.
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(round);
                QImage drawn = backgroundPicture(kind, format.format);
                QPainter painter(&drawn);
                // Made before the labels set their fonts and pens; such changes do not stop the
                // direct path, as the counts below show.
                DirectPixelWriter direct(painter);
                prepared.startRepaint();
                for (const PlacedLabel& label : labels) {
                    drawLabel(painter, label);
                    prepared.draw(painter, label.topLeft, label.text, QSizeF(drawn.size()), &direct);
                }
                // The painter has to go on correctly after pixels were written past it: this line
                // must lie over the labels in both pictures.
                linesAfter(painter);
                painter.end();
                EXPECT_EQ(drawn, expected);
                // For the nine labels the counts are 1, 7 and 7 in the two formats that take
                // coverage. Equal pictures alone would not tell whether the direct path had run.
                if (!format.coverage) {
                    EXPECT_EQ(prepared.drawnFromCoverage(), 0);
                } else if (round == 0) {
                    // The label at whole pixels, glyph by glyph from the start.
                    EXPECT_EQ(prepared.drawnFromCoverage(), 1);
                } else {
                    // All but the one too near the edge and the one in a partly transparent colour.
                    EXPECT_EQ(prepared.drawnFromCoverage(), static_cast<int>(labels.size()) - 2);
                }
            }
        }
    }
}

TEST(PreparedLabelTexts, AfterARepaintOfTooManyLabelsAllAreDrawnByThePainter) {
    // A grid of 30 by 20 places. The last, i = 599, lies at x = 10.25 + 29 * 12.3 = 366.95 and y =
    // 10.5 + 19 * 13.7 = 270.8, inside the 400 by 300 picture.
    std::vector<QPointF> places;
    // (Never at whole pixels, where labels are laid glyph by glyph.)
    for (int i = 0; i < 600; ++i) places.emplace_back(10.25 + (i % 30) * 12.3, 10.5 + (i / 30) * 13.7);
    PreparedLabelTexts prepared;
    const auto repaint = [&](std::size_t count) {
        QImage expected(400, 300, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        // Copied while still white; a copy taken after the painting below would already hold the
        // labels.
        QImage drawn = expected;
        {
            QPainter painter(&expected);
            const double ascent = QFontMetricsF(painter.font()).ascent();
            for (std::size_t i = 0; i < count; ++i) {
                painter.drawText(places[i] + QPointF(0, ascent), QString::number(i));
            }
        }
        QPainter painter(&drawn);
        DirectPixelWriter direct(painter);
        prepared.startRepaint();
        for (std::size_t i = 0; i < count; ++i) {
            prepared.draw(painter, places[i], QString::number(i), QSizeF(drawn.size()), &direct);
        }
        painter.end();
        EXPECT_EQ(drawn, expected) << count;
        return prepared.drawnFromCoverage();
    };
    // From the second round on these labels have been seen before, so it is their number that
    // keeps them off coverage.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(repaint(600), 0) << round;
    // Few labels again: the first repaint still follows the crowded one.
    EXPECT_EQ(repaint(10), 0);
    // The same ten labels gave 0 a moment ago. What differs is the repaint before: 600 labels
    // then, ten now.
    EXPECT_EQ(repaint(10), 10);
    EXPECT_EQ(repaint(10), 10);
}

TEST(PreparedLabelTexts, ManyLabelsAtWholePixelsAreLaidGlyphByGlyphFromTheFirstRepaint) {
    // Designations sharing their glyphs, more than are ever taken label by
    // label, in plain and italic type and two colours, over a background of
    // grey levels; and a text of glyphs of its own.
    QStringList texts;
    // The third part runs from 1000 to 1000 + 699 * 7 = 5893 without repeating, so no two texts
    // are equal, while their digits and colons come back again and again.
    for (int i = 0; i < 700; ++i) texts.append(QStringLiteral("50:01:%1:%2").arg(1000 + i * 7).arg(i % 90));
    texts.append(QStringLiteral("ЗУ-Жw/fi"));
    for (const bool italic : {false, true}) {
        SCOPED_TRACE(italic);
        QImage expected = backgroundPicture("noise", QImage::Format_ARGB32_Premultiplied);
        const auto setUp = [&](QPainter& painter, qsizetype i) {
            QFont font = painter.font();
            font.setItalic(italic);
            painter.setFont(font);
            painter.setPen(i % 3 ? QColor(Qt::black) : QColor(30, 90, 200));
        };
        // Integer arithmetic keeps the places at whole pixels, x from 10 to 159 and y from 10 to
        // 99. The labels lie over one another, so they must also blend in the order given.
        const auto place = [](qsizetype i) { return QPointF(10 + (i * 37) % 150, 10 + (i * 13) % 90); };
        {
            QPainter painter(&expected);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                setUp(painter, i);
                const double ascent = QFontMetricsF(painter.font()).ascent();
                painter.drawText(place(i) + QPointF(0, ascent), texts[i]);
            }
        }
        PreparedLabelTexts prepared;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            QImage drawn = backgroundPicture("noise", QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&drawn);
            DirectPixelWriter direct(painter);
            prepared.startRepaint();
            for (qsizetype i = 0; i < texts.size(); ++i) {
                setUp(painter, i);
                prepared.draw(painter, place(i), texts[i], QSizeF(drawn.size()), &direct);
            }
            painter.end();
            EXPECT_EQ(drawn, expected);
            // All 701 texts count in round 0 already, unlike labels at fractional places, which
            // must be seen first.
            EXPECT_EQ(prepared.drawnFromCoverage(), texts.size());
        }
    }
}

TEST(PreparedLabelTexts, APainterChangedAfterTheWriterWasMadeDrawsTheLabelsItself) {
    // Each change affects where pixels may land or how they combine with the background, which
    // pixels written straight into the picture would not follow.
    const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> changes = {
        {"clip", [](QPainter& p) { p.setClipRect(QRect(20, 10, 60, 20)); }},
        {"opacity", [](QPainter& p) { p.setOpacity(0.5); }},
        {"composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
    };
    // This place and text are those of the first label in the background test, which is laid from
    // coverage from round 1 on. Here the count must stay 0 in all three rounds, and the change to
    // the painter accounts for it.
    const QPointF place(12.25, 10.5);
    const QString text = QStringLiteral("50:01:0001234:56");
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        QImage expected = backgroundPicture("noise", QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&expected);
            change(painter);
            painter.drawText(place + QPointF(0, QFontMetricsF(painter.font()).ascent()), text);
        }
        PreparedLabelTexts prepared;
        for (int round = 0; round < 3; ++round) {
            QImage drawn = backgroundPicture("noise", QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&drawn);
            DirectPixelWriter direct(painter);
            // The order matters: the writer is made first and the change follows, so the painter's
            // state has to be looked at again when the label is drawn.
            change(painter);
            prepared.startRepaint();
            prepared.draw(painter, place, text, QSizeF(drawn.size()), &direct);
            painter.end();
            EXPECT_EQ(drawn, expected) << round;
            EXPECT_EQ(prepared.drawnFromCoverage(), 0) << round;
        }
    }
}

TEST(PreparedLabelTexts, LabelsThatCannotReachThePictureAreSkipped) {
    PreparedLabelTexts prepared;
    QImage image = blank();
    QPainter painter(&image);
    // Each place lies beyond a different edge of the 160 by 120 picture. The first two miss it by
    // a single pixel; -400 leaves room for the text's own width or height, which reaches back
    // towards the picture.
    for (const QPointF at : {QPointF(161, 10), QPointF(10, 121), QPointF(-400, 10), QPointF(10, -400)}) {
        prepared.draw(painter, at, QStringLiteral("50:01:0001"), QSizeF(image.size()));
    }
    painter.end();
    EXPECT_EQ(image, blank());
}

}  // namespace
}  // namespace veredan
