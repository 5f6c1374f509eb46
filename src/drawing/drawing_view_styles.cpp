// The style controls of the drawing view: the symbol, colour and line-style
// combos and the italic, underline and length buttons change the selected
// point or line at once, flag it changed and mark the window changed.

#include <QAction>
#include <QComboBox>

#include "common/numbers.h"
#include "common/style_tables.h"
#include "drawing/drawing_view.h"
#include "platform/prompts.h"
#include "drawing/style_value_prompts.h"

namespace veredan {

namespace {

// The first item whose text equals the text, letter case ignored; -1 when none.
int findEntry(const QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// A style text read as a number: "," as ".", a "0" in front (so a leading
// minus reads as 0).
double styleNumber(const QString& text) { return ReadLeadingNumberAcceptingComma(QStringLiteral("0") + text); }

// The last entry of a style combo stands for asking the user, so its text has to be told apart
// from a value. Letter case counts here, unlike in findEntry.
bool isLastEntryText(const QComboBox* combo, const QString& text) {
    return combo->count() > 0 && text == combo->itemText(combo->count() - 1);
}

}  // namespace

// Changes the text without ICm1_Change taking it for the user's typing. The flag gets its former
// value back, not false, so a caller that is itself updating stays protected.
void frmView::setStyleComboText(int index, const QString& text) {
    const bool updating = m_updatingControls;
    m_updatingControls = true;
    ICm1[index]->setEditText(text);
    m_updatingControls = updating;
}

// Shows a value in a combo: its entry, or the last entry with the value as
// the text when the value is not in the list but counts as one.
void frmView::selectStyleEntry(int index, const QString& value, bool numberAbove0) {
    // A value that is neither listed nor marked as a number leaves the combo as it stands.
    QComboBox* combo = ICm1[index];
    const int entry = findEntry(combo, value);
    if (entry >= 0) {
        combo->setCurrentIndex(entry);
    } else if (numberAbove0) {
        // The entry is chosen before the text is set, because choosing an entry replaces the text
        // of an editable combo.
        combo->setCurrentIndex(combo->count() - 1);
        combo->setEditText(value);
    }
}

// Rebuilds the controls from the selected records: everything is disabled first, then what the
// selection allows is filled and enabled. m_updatingControls is set throughout, so ICm1_Click and
// ICm1_Change write nothing back while the combos are filled.
void frmView::UpdateStyleControls() {
    const bool updating = m_updatingControls;
    m_updatingControls = true;
    for (QComboBox* combo : ICm1) combo->setEnabled(false);
    for (const char* key : {"keyMetr", "keyItalic", "keyUnder"}) {
        QAction* action = toolbarAction(QString::fromLatin1(key));
        action->setEnabled(false);
        action->setChecked(false);
    }
    const int points = static_cast<int>(pointRecords.size());
    // Applies to the combos only; the three buttons need just bWholeDrawing and a fitting
    // selection.
    const bool editable = bWholeDrawing && m_services.graphicSection && !bRasterMode;
    const auto showColor = [this](const QString& color) {
        // Starts from the first entry, so a colour that is neither listed nor a number above 0
        // does not leave the previous selection's colour on show.
        ICm1[1]->setCurrentIndex(0);
        selectStyleEntry(1, color, ReadLeadingNumber(color) > 0);
    };
    if (lSelectedSegment >= 0) {
        QString color;
        QString style;
        // Segment numbers run over the lines kept in the point records first and the separate
        // lines after them. With 5 points, segment 3 is the line of pointRecords[3] and segment 7
        // is lineRecords[2].
        if (lSelectedSegment >= points) {
            const std::size_t j = static_cast<std::size_t>(lSelectedSegment - points);
            if (j < lineRecords.size()) {
                color = lineRecords[j].color;
                style = lineRecords[j].style;
                if (bWholeDrawing) {
                    QAction* metr = toolbarAction(QStringLiteral("keyMetr"));
                    metr->setEnabled(true);
                    metr->setChecked(lineRecords[j].showLength);
                }
            }
        } else {
            color = pointRecords[static_cast<std::size_t>(lSelectedSegment)].lineColor;
            style = pointRecords[static_cast<std::size_t>(lSelectedSegment)].lineStyle;
        }
        selectStyleEntry(2, style, styleNumber(style) > 0);
        showColor(color);
        ICm1[1]->setEnabled(editable);
        ICm1[2]->setEnabled(editable);
    }
    // Runs after the segment part, so if both were selected the colour combo would show the
    // point's colour, the same one selectedColor prefers.
    if (lSelectedPoint >= 0 && lSelectedPoint < points) {
        const PointRecord& point = pointRecords[static_cast<std::size_t>(lSelectedPoint)];
        QAction* italic = toolbarAction(QStringLiteral("keyItalic"));
        QAction* underline = toolbarAction(QStringLiteral("keyUnder"));
        italic->setEnabled(bWholeDrawing);
        underline->setEnabled(bWholeDrawing);
        underline->setChecked(point.underline);
        italic->setChecked(point.italic);
        double radius = 0.0;
        // Only the name part is looked up. A symbol whose name is not listed is shown whole, as
        // the text of the last entry.
        const QString name = ParsePointSymbol(point.symbol, radius);
        const int entry = findEntry(ICm1[0], name);
        if (entry >= 0) {
            ICm1[0]->setCurrentIndex(entry);
        } else {
            ICm1[0]->setCurrentIndex(ICm1[0]->count() - 1);
            ICm1[0]->setEditText(point.symbol);
        }
        showColor(point.pointColor);
        ICm1[0]->setEnabled(editable);
        ICm1[1]->setEnabled(editable);
    }
    m_updatingControls = updating;
}

// Gives the string the colour combo edits: the selected point's colour first, otherwise that of
// the selected segment, or nullptr when nothing valid is selected. It points into the record
// vectors, so it holds only while they are not resized.
QString* frmView::selectedColor() {
    const int points = static_cast<int>(pointRecords.size());
    if (lSelectedPoint >= 0 && lSelectedPoint < points) return &pointRecords[static_cast<std::size_t>(lSelectedPoint)].pointColor;
    if (lSelectedSegment >= points) {
        const std::size_t j = static_cast<std::size_t>(lSelectedSegment - points);
        return j < lineRecords.size() ? &lineRecords[j].color : nullptr;
    }
    if (lSelectedSegment >= 0) return &pointRecords[static_cast<std::size_t>(lSelectedSegment)].lineColor;
    return nullptr;
}

// Like selectedColor but for segments only, since a line style belongs to a line and never to the
// point itself.
QString* frmView::selectedStyle() {
    const int points = static_cast<int>(pointRecords.size());
    if (lSelectedSegment >= points) {
        const std::size_t j = static_cast<std::size_t>(lSelectedSegment - points);
        return j < lineRecords.size() ? &lineRecords[j].style : nullptr;
    }
    if (lSelectedSegment >= 0) return &pointRecords[static_cast<std::size_t>(lSelectedSegment)].lineStyle;
    return nullptr;
}

// Marks the record that was just edited. With `point` false the selected segment is meant; a line
// kept in a point record shares that record's flag with the point's own styles.
void frmView::flagSelectedChanged(bool point) {
    const int points = static_cast<int>(pointRecords.size());
    if (point) {
        if (lSelectedPoint >= 0 && lSelectedPoint < points) pointRecords[static_cast<std::size_t>(lSelectedPoint)].changed = true;
    } else if (lSelectedSegment >= points) {
        // Separate lines have their flags in m_lineChanged, at the same index as in lineRecords.
        // TakeChangedLines asks for them through lineChanged after the window closes.
        const std::size_t j = static_cast<std::size_t>(lSelectedSegment - points);
        if (j < m_lineChanged.size()) m_lineChanged[j] = 1;
    } else if (lSelectedSegment >= 0) {
        pointRecords[static_cast<std::size_t>(lSelectedSegment)].changed = true;
    }
}

// Called after a record was really changed. The flag set here is what the launcher's show answers
// with.
void frmView::viewChange() {
    bViewChanged = true;
    ЗаголовокОкна();
    ОбновитьЧертеж();
}

// Handles a chosen entry: index 0 is the point symbol, 1 the colour, 2 the line style. The last
// entry asks for a value; on cancel the record is still untouched, so UpdateStyleControls puts the
// old value back in the combo.
void frmView::ICm1_Click(int index) {
    if (!bWholeDrawing || m_updatingControls || index < 0 || index > 2) return;
    QComboBox* combo = ICm1[index];
    const bool last = combo->currentIndex() == combo->count() - 1;
    const int points = static_cast<int>(pointRecords.size());
    const bool pointSelected = lSelectedPoint >= 0 && lSelectedPoint < points;
    Prompts* prompts = m_services.prompts;
    if (index == 0) {
        if (!pointSelected) return;
        QString symbol = combo->currentText();
        if (last && prompts) {
            // A radius, as the points table's own editor asks for it.
            const std::optional<QString> radius = AskRadius(*prompts);
            if (!radius) {
                UpdateStyleControls();
                return;
            }
            symbol = *radius;
            setStyleComboText(0, symbol);
        }
        pointRecords[static_cast<std::size_t>(lSelectedPoint)].symbol = symbol;
        flagSelectedChanged(true);
    } else if (index == 1) {
        QString* color = selectedColor();
        if (!color) return;
        if (last && prompts) {
            const std::optional<QString> chosen = AskColorNumber(*prompts, *color);
            if (!chosen) {
                UpdateStyleControls();
                return;
            }
            // The chosen number goes into the combo first, because the colour is read from its
            // text for listed and asked values alike.
            setStyleComboText(1, *chosen);
        }
        *color = combo->currentText();
        // selectedColor prefers the point too, so the flag lands on the record whose colour was
        // written.
        flagSelectedChanged(pointSelected);
    } else {
        QString* style = selectedStyle();
        if (!style) return;
        QString chosen = combo->currentText();
        if (last && prompts) {
            // Cancel or a blank answer keeps the style and the remembered width.
            const std::optional<QString> width = AskLineWidth(*prompts, m_services.remembered);
            if (!width) {
                UpdateStyleControls();
                return;
            }
            chosen = *width;
            setStyleComboText(2, chosen);
        }
        *style = chosen;
        flagSelectedChanged(false);
    }
    viewChange();
}

// Handles edited text and writes it to the record as it is typed, without asking anything. Texts
// set by the program are kept out by m_updatingControls.
void frmView::ICm1_Change(int index) {
    if (!bWholeDrawing || m_updatingControls || index < 0 || index > 2) return;
    QComboBox* combo = ICm1[index];
    const QString text = combo->currentText();
    // Choosing the last entry asks for the value first (ICm1_Click): its own
    // text ("палитра...", "другая...", "радиус...") is never a value.
    if (isLastEntryText(combo, text)) return;
    const int points = static_cast<int>(pointRecords.size());
    const bool pointSelected = lSelectedPoint >= 0 && lSelectedPoint < points;
    QString* target = nullptr;
    if (index == 0) {
        if (pointSelected) target = &pointRecords[static_cast<std::size_t>(lSelectedPoint)].symbol;
    } else if (index == 1) {
        target = selectedColor();
    } else if (styleNumber(text) > 0) {
        // A style text counts only when it reads as a number above 0: "0,5" is read as "00.5" and
        // accepted, while "-2" becomes "0-2", reads as 0 and leaves target null.
        target = selectedStyle();
    }
    // A text equal to the stored one changes nothing, so a value ICm1_Click has already written is
    // not flagged and repainted a second time.
    if (!target || *target == text) return;
    *target = text;
    flagSelectedChanged(index == 0 || (index == 1 && pointSelected));
    viewChange();
}

// Writes the new state of a toolbar button into the selected record. A key other than keyMetr or
// keyItalic is taken as underline.
void frmView::toolbarFlagClicked(const QString& key, bool pressed) {
    if (!bWholeDrawing) return;
    const int points = static_cast<int>(pointRecords.size());
    if (key == QStringLiteral("keyMetr")) {
        // Only separate lines have a length mark; lower segment numbers are lines of point
        // records.
        if (lSelectedSegment < points) return;
        const std::size_t j = static_cast<std::size_t>(lSelectedSegment - points);
        if (j >= lineRecords.size()) return;
        // Just the mark is set here. The length itself is computed in TakeChangedLines.
        lineRecords[j].showLength = pressed;
        flagSelectedChanged(false);
    } else {
        if (lSelectedPoint < 0 || lSelectedPoint >= points) return;
        PointRecord& point = pointRecords[static_cast<std::size_t>(lSelectedPoint)];
        (key == QStringLiteral("keyItalic") ? point.italic : point.underline) = pressed;
        flagSelectedChanged(true);
    }
    viewChange();
}

}  // namespace veredan
