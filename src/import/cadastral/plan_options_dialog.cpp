/*
 * Shows the plan's options and passes what the user does on to a PlanOptionsModel, which holds the
 * ticks and the current page of each list. The check boxes are fixed slots that stand for
 * different objects as pages turn. Clicks change the model, and refresh brings the widgets back in
 * line after a page turn or a mass tick. The import state is written through the model when OK is
 * confirmed.
 */
#include "import/cadastral/plan_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "document/page_layout_apply.h"
#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace veredan {

namespace {
// In twips, like the other measures here; at 96 dpi 15 twips make a pixel, so this is 25 pixels.
constexpr int kButtonSize = 375;
const QString kNoData = QStringLiteral("Нет данных в файле XML.");
}  // namespace

PlanOptionsDialog::PlanOptionsDialog(ImportState& state, int tabCount, Prompts& prompts,
                                     std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_state(state), m_model(state), m_tabCount(tabCount), m_prompts(prompts),
      m_openManual(std::move(openManual)) {
    setObjectName(QStringLiteral("VibNom"));
    setWindowTitle(QStringLiteral("Параметры импорта КПТ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Has to be set before the first px call, since every position below is scaled by it; 96
    // stands in if no resolution is reported.
    m_dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;

    m_block = new QCheckBox(QStringLiteral("Импортировать границы кадастрового квартала"), this);
    m_block->setObjectName(QStringLiteral("Check1"));
    m_block->setGeometry(px(120), px(120), px(6000), px(300));
    m_block->setEnabled(m_model.blockBoundaryEnabled());
    m_block->setChecked(m_model.blockBoundaryChecked());
    // Connected after setChecked, so that showing the initial value does not write back to the
    // model.
    connect(m_block, &QCheckBox::toggled, this, [this](bool checked) { m_model.setBlockBoundaryChecked(checked); });

    buildList(PlanOptionsModel::Bounds, QStringLiteral("Границ субъектов:"), 120);
    buildList(PlanOptionsModel::Zones, QStringLiteral("Зоны:"), 5640);

    // The manual callback may be empty; the help button then does nothing.
    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), [this] {
        if (m_openManual) m_openManual();
    });
    ok->setGeometry(px(7320), px(4080), px(1215), px(375));
    cancel->setGeometry(px(8640), px(4080), px(1215), px(375));
    help->setGeometry(px(9960), px(4080), px(1215), px(375));
    // Goes to confirm instead of accept, because the tab limit may have to keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &PlanOptionsDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(px(11400), px(4965 - 405));
    // Needs both lists built, as it touches the widgets of each; until then the boxes have no
    // captions.
    refresh();
}

int PlanOptionsDialog::px(int twips) const { return twipsToPixels(twips, m_dpi); }

QPushButton* PlanOptionsDialog::makeButton(const QString& name, const QString& text, int left, int top) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then turn a page or
    // change ticks.
    button->setAutoDefault(false);
    button->setGeometry(px(left), px(top), px(kButtonSize), px(kButtonSize));
    return button;
}

// Builds one list's frame, slots and buttons. The enum value serves as the index into m_lists, so
// Bounds and Zones must stay within its two entries.
void PlanOptionsDialog::buildList(PlanOptionsModel::List list, const QString& caption, int left) {
    ListWidgets& widgets = m_lists[list];
    const QString suffix = list == PlanOptionsModel::Bounds ? QStringLiteral("1") : QStringLiteral("2");
    widgets.frame = new QGroupBox(caption, this);
    widgets.frame->setObjectName(QStringLiteral("Frame") + suffix);
    widgets.frame->setGeometry(px(left), px(480), px(5415), px(3015));
    for (int slot = 0; slot < CheckBoxPaging::kSlotsPerPage; ++slot) {
        auto* box = new QCheckBox(widgets.frame);
        box->setObjectName(QStringLiteral("Ch") + suffix + QLatin1Char('_') + QString::number(slot));
        // Slots fill the left column from top to bottom, then the right one; row 2 starts at 240 +
        // 360 * 2 = 960 twips.
        const int column = slot / CheckBoxPaging::kRowsPerColumn;
        const int row = slot % CheckBoxPaging::kRowsPerColumn;
        box->setGeometry(px(column == 0 ? 240 : 2880), px(240 + 360 * row), px(2535), px(375));
        // Uses clicked, which setChecked does not emit, so refresh can set the boxes without
        // changing the model. The visible items are asked for at each click because the slot's
        // object depends on the page.
        connect(box, &QCheckBox::clicked, this, [this, list, slot](bool checked) {
            const std::vector<int> shown = m_model.visible(list);
            if (slot < int(shown.size())) m_model.setChecked(list, shown[std::size_t(slot)], checked);
        });
        widgets.boxes[std::size_t(slot)] = box;
    }
    widgets.noData = new QLabel(kNoData, widgets.frame);
    widgets.noData->setObjectName(QStringLiteral("Label") + suffix);
    widgets.noData->setGeometry(px(240), px(300), px(4000), px(300));

    const QString paging = QStringLiteral("Cmd") + suffix + QLatin1Char('_');
    const QString marks = list == PlanOptionsModel::Bounds ? QStringLiteral("Отметить_") : QStringLiteral("Отметить1_");
    // The order within each pair matters to the loop below: index 0 pages back or unticks, index 1
    // pages forward or ticks. The ">" button ends at left + 5040 + 375 = left + 5415, flush with
    // the frame.
    widgets.paging = {makeButton(paging + QLatin1Char('0'), QStringLiteral("<"), left, 3600),
                      makeButton(paging + QLatin1Char('1'), QStringLiteral(">"), left + 5040, 3600)};
    widgets.marks = {makeButton(marks + QLatin1Char('0'), QStringLiteral("--"), left + 915, 3600),
                     makeButton(marks + QLatin1Char('1'), QStringLiteral("+"), left + 450, 3600)};
    for (int i = 0; i < 2; ++i) {
        const int direction = i == 0 ? -1 : +1;
        const bool tick = i == 1;
        widgets.marks[std::size_t(i)]->setToolTip(QStringLiteral("Отметить все"));
        connect(widgets.paging[std::size_t(i)], &QPushButton::clicked, this, [this, list, direction] {
            m_model.turnPage(list, direction);
            refresh();
        });
        connect(widgets.marks[std::size_t(i)], &QPushButton::clicked, this, [this, list, tick] {
            m_model.mark(list, tick);
            refresh();
        });
    }
}

void PlanOptionsDialog::confirm() {
    // If the model refuses because of the tab count, the dialog stays open with its ticks, so the
    // user can choose fewer objects or cancel.
    if (m_model.confirm(m_state, m_tabCount)) {
        accept();
        return;
    }
    m_prompts.warn(kTooManyTabsMessage);
}

void PlanOptionsDialog::refresh() {
    for (const PlanOptionsModel::List list : {PlanOptionsModel::Bounds, PlanOptionsModel::Zones}) {
        ListWidgets& widgets = m_lists[list];
        const std::vector<int> shown = m_model.visible(list);
        for (std::size_t slot = 0; slot < widgets.boxes.size(); ++slot) {
            QCheckBox* box = widgets.boxes[slot];
            const bool used = slot < shown.size();
            box->setVisible(used);
            // A short last page leaves slots over; they are hidden with their old text and get new
            // values before they are shown again.
            if (!used) continue;
            box->setText(m_model.caption(list, shown[slot]));
            box->setChecked(m_model.checked(list, shown[slot]));
        }
        // Depends on the whole list, not on the page shown.
        widgets.noData->setVisible(m_model.count(list) == 0);
        for (QPushButton* button : widgets.paging) button->setEnabled(m_model.pagingEnabled(list));
    }
}

}  // namespace veredan
