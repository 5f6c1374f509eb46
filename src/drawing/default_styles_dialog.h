#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "common/style_pictures.h"
#include "drawing/new_point_styles.h"

class QComboBox;

namespace veredan {

class Prompts;

// Selects the first item whose text equals the text (exact, case-sensitive)
// and answers true; selects the first item and answers false when none does.
bool ВыбратьСтроку(QComboBox* combo, const QString& text);

inline const QString kLineWidthQuestion = QStringLiteral("Введите толщину линии в миллиметрах:");

// "Импорт сведений": the point symbol, point colour, line style and line
// colour given to imported points. "палитра..." asks for a colour (shown as
// its decimal number, red in the lowest byte), "другая..." for a line width
// in millimetres (remembered in lineWidth); a cancelled question restores the
// combo's previous choice. A value that is no list item is shown as the
// combo's text and kept.
class DefaultStylesDialog : public QDialog {
    Q_OBJECT

public:
    DefaultStylesDialog(const NewPointStyles& styles, QString& lineWidth, Prompts& prompts,
                        std::function<void()> openManual, QWidget* parent = nullptr);

    // The four texts as the combos show them.
    NewPointStyles styles() const;
    enum Combo { PointSymbol = 0, PointColor = 1, LineStyle = 2, LineColor = 3 };
    QComboBox* combo(Combo which) const { return m_combos[which]; }
    // What choosing an item does (the combo's activation).
    void chooseItem(Combo which, int index);

private:
    struct Choice {
        int index = 0;
        QString text;
    };
    void showValue(Combo which, const QString& value);
    void remember(Combo which);
    void restore(Combo which);

    QString& m_lineWidth;
    Prompts& m_prompts;
    std::function<void()> m_openManual;
    StyleImageLists m_pictures;
    std::array<QComboBox*, 4> m_combos{};
    std::array<Choice, 4> m_remembered{};
};

// Shows the dialog modally; OK replaces the styles, Отмена leaves them.
bool ChooseDefaultStyles(NewPointStyles& styles, QString& lineWidth, Prompts& prompts,
                         const std::function<void()>& openManual, QWidget* parent);

}  // namespace veredan
