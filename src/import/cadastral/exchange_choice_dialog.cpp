/*
 * Builds a fixed-size dialog whose check boxes are reusable slots over a paged model. The model,
 * made from the import state, holds the choice; a tick goes from the slot to the model item shown
 * in it at that moment. Paging, tab changes, bulk marks and the import-all box change the model
 * first and then call refresh, which lays the visible items out again. The state is written on OK
 * alone, through the model's confirm.
 */
#include "import/cadastral/exchange_choice_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include "platform/dialog_buttons.h"
#include "document/page_layout_apply.h"

namespace veredan {

namespace {
// The geometry is given in twips, 1440 to the inch, and turned into pixels by px. At 96 dpi a
// button of 375 twips is 25 pixels wide.
constexpr int kCaptionTwips = 405;
constexpr int kButtonWidth = 375;
constexpr int kButtonHeight = 375;
const QString kNoData = QStringLiteral("Нет данных в файле XML.");
}  // namespace

// The dialog keeps a reference to the state, so the state must outlive it. The resolution is set
// before build, because every position there goes through px, and refresh comes last, because it
// touches widgets that build creates.
ExchangeChoiceDialog::ExchangeChoiceDialog(ImportState& state, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_state(state), m_model(state), m_openManual(std::move(openManual)) {
    setObjectName(QStringLiteral("VibNomUKR"));
    setWindowTitle(QStringLiteral("Параметры импорта сведений"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    build();
    refresh();
}

int ExchangeChoiceDialog::px(int twips) const { return twipsToPixels(twips, m_dpi); }

ExchangeChoiceDialog::Slots ExchangeChoiceDialog::makeSlots(QGroupBox* frame, const QString& name, bool zones) {
    Slots boxes{};
    for (int slot = 0; slot < CheckBoxPaging::kSlotsPerPage; ++slot) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(name + QLatin1Char('_') + QString::number(slot));
        // Slots fill the left column from top to bottom and then the right one: slot
        // kRowsPerColumn is the first with left 2880 and top 240 again. Row 2 lies at 240 + 2 *
        // 360 = 960 twips.
        const int column = slot / CheckBoxPaging::kRowsPerColumn;
        const int row = slot % CheckBoxPaging::kRowsPerColumn;
        box->setGeometry(px(column == 0 ? 240 : 2880), px(240 + 360 * row), px(2535), px(375));
        // The signal is clicked, not toggled: refresh calls setChecked on these boxes, and toggled
        // would then send the displayed values back into the model as if the user had ticked them.
        connect(box, &QCheckBox::clicked, this, [this, slot, zones](bool checked) {
            // The visible list is asked for at the time of the click, so one connection per slot
            // stays right whatever page or tab is shown. The bounds test covers a slot with no
            // item behind it.
            const std::vector<int> shown = zones ? m_model.visibleZones() : m_model.visibleParcels();
            if (slot >= static_cast<int>(shown.size())) return;
            const int item = shown[static_cast<std::size_t>(slot)];
            if (zones) {
                m_model.setZoneChecked(item, checked);
            } else {
                m_model.setParcelChecked(item, checked);
            }
        });
        boxes[static_cast<std::size_t>(slot)] = box;
    }
    return boxes;
}

QPushButton* ExchangeChoiceDialog::makeButton(const QString& name, const QString& text, int left, int top) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // A push button in a QDialog is auto-default unless told otherwise and could then answer the
    // Enter key; paging and marking must not happen that way.
    button->setAutoDefault(false);
    button->setGeometry(px(left), px(top), px(kButtonWidth), px(kButtonHeight));
    return button;
}

void ExchangeChoiceDialog::build() {
    m_importAll = new QCheckBox(QStringLiteral("Импортировать все точки"), this);
    m_importAll->setObjectName(QStringLiteral("Check1"));
    m_importAll->setGeometry(px(120), px(120), px(4000), px(300));
    // Here toggled is used, so setting the box from code reaches the model as well; the end of
    // build relies on that. The refresh then enables or disables the slots to match.
    connect(m_importAll, &QCheckBox::toggled, this, [this](bool checked) {
        m_model.setImportAll(checked);
        refresh();
    });

    m_zoneFrame = new QGroupBox(QStringLiteral("Территориальные зоны:"), this);
    m_zoneFrame->setObjectName(QStringLiteral("Frame1"));
    m_zoneFrame->setGeometry(px(120), px(480), px(5415), px(3615));
    m_zoneSlots = makeSlots(m_zoneFrame, QStringLiteral("Ch1"), true);
    m_noZones = new QLabel(kNoData, m_zoneFrame);
    m_noZones->setObjectName(QStringLiteral("Label1"));
    m_noZones->setGeometry(px(240), px(300), px(4000), px(300));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setGeometry(px(5640), px(480), px(5535), px(360));
    m_tabs->setExpanding(false);
    // The tabs are added before the signal is connected. QTabBar makes the first added tab current
    // and emits currentChanged, and refresh would at that point meet parcel widgets that do not
    // exist yet.
    for (int tab = 0; tab < m_model.tabCount(); ++tab) m_tabs->addTab(m_model.tabCaption(tab));
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        // The tab's current page is laid out, so its boxes never pile up.
        m_model.selectTab(tab);
        refresh();
    });

    m_parcelFrame = new QGroupBox(QStringLiteral("Участки:"), this);
    m_parcelFrame->setObjectName(QStringLiteral("Frame2"));
    m_parcelFrame->setGeometry(px(5760), px(840), px(5415), px(3255));
    m_parcelSlots = makeSlots(m_parcelFrame, QStringLiteral("Ch2"), false);
    m_noParcels = new QLabel(kNoData, m_parcelFrame);
    m_noParcels->setObjectName(QStringLiteral("Label2"));
    m_noParcels->setGeometry(px(240), px(300), px(4000), px(300));

    // In each of the four pairs index 0 is the backward or clearing button and index 1 the forward
    // or ticking one. The loop below derives direction and tick from that index, so the order
    // matters. On screen the mark buttons stand the other way round: "+" at 570, "--" at 1035.
    m_zonePaging = {makeButton(QStringLiteral("Cmd1_0"), QStringLiteral("<"), 120, 4200),
                    makeButton(QStringLiteral("Cmd1_1"), QStringLiteral(">"), 5160, 4200)};
    m_zoneMarks = {makeButton(QStringLiteral("Отметить_0"), QStringLiteral("--"), 1035, 4200),
                   makeButton(QStringLiteral("Отметить_1"), QStringLiteral("+"), 570, 4200)};
    m_parcelPaging = {makeButton(QStringLiteral("Cmd2_0"), QStringLiteral("<"), 5640, 4200),
                      makeButton(QStringLiteral("Cmd2_1"), QStringLiteral(">"), 10800, 4200)};
    m_parcelMarks = {makeButton(QStringLiteral("Отметить1_0"), QStringLiteral("--"), 6555, 4200),
                     makeButton(QStringLiteral("Отметить1_1"), QStringLiteral("+"), 6090, 4200)};
    for (int i = 0; i < 2; ++i) {
        const int direction = i == 0 ? -1 : +1;
        const bool tick = i == 1;
        m_zoneMarks[static_cast<std::size_t>(i)]->setToolTip(QStringLiteral("Отметить все"));
        m_parcelMarks[static_cast<std::size_t>(i)]->setToolTip(QStringLiteral("Отметить все"));
        // The direction is captured by value, since the loop variable it comes from is gone by the
        // time a button is clicked.
        connect(m_zonePaging[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, direction] {
            m_model.turnZonePage(direction);
            refresh();
        });
        connect(m_parcelPaging[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, direction] {
            m_model.turnParcelPage(direction);
            refresh();
        });
        connect(m_zoneMarks[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, tick] {
            m_model.markZones(tick);
            refresh();
        });
        connect(m_parcelMarks[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, tick] {
            m_model.markParcels(tick);
            refresh();
        });
    }

    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), [this] {
        // The callback may be empty, and calling an empty std::function throws, hence the test.
        if (m_openManual) m_openManual();
    });
    ok->setGeometry(px(7320), px(4800), px(1215), px(375));
    cancel->setGeometry(px(8640), px(4800), px(1215), px(375));
    help->setGeometry(px(9960), px(4800), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The choice is written into the state before accept, so a caller whose exec has returned
        // Accepted finds it there. Cancel goes straight to reject and leaves the state alone.
        m_model.confirm(m_state);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // This comes after all widgets are made: a true value changes the box from its unchecked
    // start, fires toggled and so runs refresh, which uses the slots, labels, tabs and buttons. A
    // false value changes nothing and emits nothing.
    m_importAll->setChecked(m_model.importAll());
    // setFixedSize sets the area without the window frame, so the caption is taken off the height:
    // 5700 - 405 = 5295 twips, or 353 pixels at 96 dpi.
    setFixedSize(px(11400), px(5700 - kCaptionTwips));
}

void ExchangeChoiceDialog::refresh() {
    const bool enabled = m_model.boxesEnabled();
    // One helper serves both lists; the caption and checked callbacks hide whether an item is a
    // zone or a parcel. Slots past the end of the items are hidden and keep their old text, so
    // with 3 items only slots 0 to 2 are updated.
    const auto show = [enabled](const Slots& boxes, const std::vector<int>& items, const auto& caption,
                                const auto& checked) {
        for (std::size_t slot = 0; slot < boxes.size(); ++slot) {
            QCheckBox* box = boxes[slot];
            const bool used = slot < items.size();
            box->setVisible(used);
            if (!used) continue;
            box->setText(caption(items[slot]));
            box->setChecked(checked(items[slot]));
            box->setEnabled(enabled);
        }
    };
    show(m_zoneSlots, m_model.visibleZones(), [this](int i) { return m_model.zoneCaption(i); },
         [this](int i) { return m_model.zoneChecked(i); });
    show(m_parcelSlots, m_model.visibleParcels(), [this](int i) { return m_model.parcelCaption(i); },
         [this](int i) { return m_model.parcelChecked(i); });
    m_noZones->setVisible(m_model.zoneCount() == 0);
    m_noParcels->setVisible(m_model.parcelCount() == 0);
    // Only the visibility of the tab bar is set here; the tabs themselves are added once, in
    // build.
    m_tabs->setVisible(m_model.tabCount() > 0);
    for (QPushButton* b : m_zonePaging) b->setEnabled(m_model.zonePagingEnabled());
    for (QPushButton* b : m_parcelPaging) b->setEnabled(m_model.parcelPagingEnabled());
    // Marking needs both enabled boxes and at least one item in the list, while the paging buttons
    // follow the model's own answer.
    for (QPushButton* b : m_zoneMarks) b->setEnabled(enabled && m_model.zoneCount() > 0);
    for (QPushButton* b : m_parcelMarks) b->setEnabled(enabled && m_model.parcelCount() > 0);
}

}  // namespace veredan
