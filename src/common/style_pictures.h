#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <vector>

#include "common/style_tables.h"

namespace veredan {

// The three picture lists of the style tables, numbered as the main window's
// image-list array: 1 point symbols, 2 line styles, 3 colours.
enum class StyleImageKind { PointSymbols = 1, LineStyles = 2, Colors = 3 };

// The Qt colour of a colour value (red in the lowest byte).
QColor toQColor(ColorValue color);

// Number of pictures of a kind: 15 symbols, 10 line styles, 6 colours.
int styleImageCount(StyleImageKind kind);
// The size the grids and combos show a kind's pictures in.
QSize defaultStyleImageSize(StyleImageKind kind);

// Draws picture number 1..count of a kind on a transparent image of the size;
// a number without a picture gives a null image.
QImage drawStyleImage(StyleImageKind kind, int number, QSize size);

// One picture list: pictures numbered from 1, drawn at first use. Needs a
// QGuiApplication to hand out pixmaps.
class StyleImageList {
public:
    explicit StyleImageList(StyleImageKind kind);
    StyleImageList(StyleImageKind kind, QSize size);

    StyleImageKind kind() const { return m_kind; }
    QSize size() const { return m_size; }
    int count() const { return styleImageCount(m_kind); }
    // The picture with the number, or a null pixmap when the list has none.
    QPixmap picture(int number) const;

private:
    StyleImageKind m_kind;
    QSize m_size;
    mutable std::vector<QPixmap> m_pictures;  // index number - 1; empty until first use
};

// The three lists of one window, as its image-list array.
struct StyleImageLists {
    StyleImageList pointSymbols{StyleImageKind::PointSymbols};
    StyleImageList lineStyles{StyleImageKind::LineStyles};
    StyleImageList colors{StyleImageKind::Colors};
};

}  // namespace veredan
