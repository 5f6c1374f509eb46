#pragma once

// Filling the three style combos and finding an item's picture. Inline because
// the common library itself does not link the widget module; every window that
// owns a combo does.

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <vector>

#include "common/style_pictures.h"
#include "common/style_tables.h"

namespace veredan {

// The item data role that holds an item's picture number (0 for none).
inline constexpr int kStylePictureRole = Qt::UserRole;

inline void appendStyleComboItems(QComboBox* combo, const std::vector<StyleComboItem>& items,
                                  const StyleImageList& pictures) {
    if (!combo) return;
    combo->setIconSize(pictures.size());
    for (const StyleComboItem& item : items) {
        if (item.picture > 0) {
            combo->addItem(QIcon(pictures.picture(item.picture)), item.text, item.picture);
        } else {
            combo->addItem(item.text, 0);
        }
    }
}

// Each appends its items (it does not clear the combo first).
inline void FillColorCombo(QComboBox* combo, const StyleImageList& colors) {
    appendStyleComboItems(combo, colorComboItems(), colors);
}
inline void FillLineStyleCombo(QComboBox* combo, const StyleImageList& lineStyles) {
    appendStyleComboItems(combo, lineStyleComboItems(), lineStyles);
}
inline void FillPointSymbolCombo(QComboBox* combo, const StyleImageList& pointSymbols) {
    appendStyleComboItems(combo, pointSymbolComboItems(), pointSymbols);
}

// A style combo whose text may be a value that is no item (a colour number,
// a line width): editable but read-only. Its field is narrow beside the
// item's picture, and a text set or chosen stays scrolled to its end, where
// the cursor is left ("ошная" for "сплошная"): every text is shown from its
// first letter instead.
inline void MakeStyleComboReadOnly(QComboBox* combo) {
    combo->setEditable(true);
    QLineEdit* text = combo->lineEdit();
    text->setReadOnly(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::editTextChanged, text, [text] { text->setCursorPosition(0); });
}

// Sets the text of such a combo. Setting the text it already shows moves the
// cursor without a change notice, so the start is shown here too.
inline void ShowStyleComboText(QComboBox* combo, const QString& text) {
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(0);
}

// The picture of the first combo item whose text equals the given text
// (case-insensitive), or a null pixmap when no item matches or the matching
// item has no picture.
inline QPixmap GetComboItemPicture(const StyleImageList& pictures, const QComboBox* combo, const QString& text) {
    if (!combo) return QPixmap();
    const QString wanted = text.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).toUpper() != wanted) continue;
        const int number = combo->itemData(i, kStylePictureRole).toInt();
        return number > 0 ? pictures.picture(number) : QPixmap();
    }
    return QPixmap();
}

}  // namespace veredan
