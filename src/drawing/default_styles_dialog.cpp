/*
 * Lets the user pick four default style texts in a modal dialog and hands them back only on
 * acceptance. The constructor fills the combos, shows the incoming values and records each as the
 * remembered choice. From then on a user's pick goes through chooseItem, which may ask a further
 * question and either records the new choice or puts the remembered one back. The line width is
 * held by reference, so an answered width reaches the caller's string at once, even if the dialog
 * is cancelled later.
 */
#include "drawing/default_styles_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/style_combos.h"
#include "document/page_layout_apply.h"
#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace veredan {

// A null or empty combo is left untouched and gives false, the same answer as a text that was not
// found.
bool ВыбратьСтроку(QComboBox* combo, const QString& text) {
    if (!combo || combo->count() == 0) return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    combo->setCurrentIndex(0);
    return false;
}

DefaultStylesDialog::DefaultStylesDialog(const NewPointStyles& styles, QString& lineWidth, Prompts& prompts,
                                         std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_lineWidth(lineWidth), m_prompts(prompts), m_openManual(std::move(openManual)) {
    setObjectName(QStringLiteral("frmXMLDial"));
    setWindowTitle(QStringLiteral("Импорт сведений"));
    // Sizes are given in twips, 1440 to the inch, so at 96 dpi the width of 3780 comes to 252
    // pixels.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    setFixedSize(px(3780), px(2460));

    auto* frame = new QGroupBox(QStringLiteral("Типы по умолчанию"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(0, 0, px(2415), px(2415));
    auto* points = new QLabel(QStringLiteral("Точки:"), frame);
    points->setGeometry(px(240), px(240), px(1815), px(255));
    auto* lines = new QLabel(QStringLiteral("Линии:"), frame);
    lines->setGeometry(px(240), px(1320), px(1815), px(255));

    const std::array<int, 4> tops{480, 840, 1560, 1920};
    for (int i = 0; i < 4; ++i) {
        auto* combo = new QComboBox(frame);
        combo->setObjectName(QStringLiteral("ICm1_%1").arg(i));
        MakeStyleComboReadOnly(combo);
        combo->setGeometry(px(240), px(tops[static_cast<std::size_t>(i)]), px(1935), px(330));
        m_combos[static_cast<std::size_t>(i)] = combo;
        // The activated signal comes from the user's picks and not from setCurrentIndex, so the
        // index changes made in chooseItem and restore do not start a second question.
        connect(combo, &QComboBox::activated, this, [this, i](int index) { chooseItem(Combo(i), index); });
    }
    FillPointSymbolCombo(m_combos[PointSymbol], m_pictures.pointSymbols);
    FillColorCombo(m_combos[PointColor], m_pictures.colors);
    FillLineStyleCombo(m_combos[LineStyle], m_pictures.lineStyles);
    FillColorCombo(m_combos[LineColor], m_pictures.colors);
    // The lists must be filled by now, because showValue looks the value up among the items. It
    // also records the first remembered choice, which restore needs.
    showValue(PointSymbol, styles.sNewPointSymbol);
    showValue(PointColor, styles.sNewPointColor);
    showValue(LineStyle, styles.sNewLineStyle);
    showValue(LineColor, styles.sNewLineColor);

    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), [this] {
        if (m_openManual) m_openManual();
    });
    ok->setGeometry(px(2520), px(1080), px(1215), px(375));
    cancel->setGeometry(px(2520), px(1560), px(1215), px(375));
    help->setGeometry(px(2520), px(2040), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_combos[0], m_combos[1]);
    setTabOrder(m_combos[1], m_combos[2]);
    setTabOrder(m_combos[2], m_combos[3]);
    setTabOrder(m_combos[3], ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, help);
}

void DefaultStylesDialog::showValue(Combo which, const QString& value) {
    QComboBox* combo = m_combos[which];
    // An unlisted value is shown over the first item, which the failed search has selected. An
    // empty value simply leaves that first item chosen.
    if (!ВыбратьСтроку(combo, value) && !value.isEmpty()) ShowStyleComboText(combo, value);
    remember(which);
}

void DefaultStylesDialog::remember(Combo which) {
    m_remembered[which] = {m_combos[which]->currentIndex(), m_combos[which]->currentText()};
}

void DefaultStylesDialog::restore(Combo which) {
    QComboBox* combo = m_combos[which];
    // The index goes first, since setting it replaces the shown text. The text then brings back a
    // value that is no list item, such as a colour number.
    combo->setCurrentIndex(m_remembered[which].index);
    ShowStyleComboText(combo, m_remembered[which].text);
}

// The remembered choice is updated only at the end, so while a question is open it still holds
// what was chosen before this pick.
void DefaultStylesDialog::chooseItem(Combo which, int index) {
    QComboBox* combo = m_combos[which];
    if (index < 0 || index >= combo->count()) return;
    combo->setCurrentIndex(index);
    const bool last = index == combo->count() - 1;
    if (last && (which == PointColor || which == LineColor)) {
        // Text that is not a number converts to 0, so the colour question then starts from 0; a
        // remembered "255" starts it from 255.
        const double previous = m_remembered[which].text.toDouble();
        const std::optional<int> color = m_prompts.chooseColor(static_cast<int>(previous));
        if (!color) {
            restore(which);
            return;
        }
        ShowStyleComboText(combo, QString::number(*color));
    } else if (last && which == LineStyle) {
        const std::optional<QString> answer = m_prompts.inputText(kLineWidthQuestion, m_lineWidth);
        // A cancelled question keeps the remembered width; "другая..." itself is never a style.
        if (answer) m_lineWidth = *answer;
        if (!answer || answer->trimmed().isEmpty()) {
            restore(which);
            return;
        }
        ShowStyleComboText(combo, *answer);
    }
    remember(which);
}

NewPointStyles DefaultStylesDialog::styles() const {
    NewPointStyles result;
    result.sNewPointSymbol = m_combos[PointSymbol]->currentText();
    result.sNewPointColor = m_combos[PointColor]->currentText();
    result.sNewLineStyle = m_combos[LineStyle]->currentText();
    result.sNewLineColor = m_combos[LineColor]->currentText();
    return result;
}

bool ChooseDefaultStyles(NewPointStyles& styles, QString& lineWidth, Prompts& prompts,
                         const std::function<void()>& openManual, QWidget* parent) {
    DefaultStylesDialog dialog(styles, lineWidth, prompts, openManual, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    styles = dialog.styles();
    return true;
}

}  // namespace veredan
