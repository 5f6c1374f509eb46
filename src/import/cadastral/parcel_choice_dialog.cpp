/*
 * Shows a ParcelChoiceModel as a fixed-size window and turns the user's clicks into changes of
 * that model. The constructor creates the widgets, lays them out once and then fills them from the
 * model. After that, a click that can alter other widgets goes into the model first and refresh()
 * copies the outcome back, so the model holds the choice and the widgets mirror it. OK hands the
 * import state to the model, which either writes its results there or returns a refusal that is
 * shown while the dialog stays open.
 */
#include "import/cadastral/parcel_choice_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "document/page_layout_apply.h"
#include "import/cadastral/import_state.h"
#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace veredan {

namespace {
// Window heights include the caption bar, which the client area does not.
constexpr int kCaptionTwips = 405;
// In twips (1/1440 inch), the unit px() takes: at 96 dpi the 375 of a button come to 25 pixels.
constexpr int kFrameLeft = 40;
constexpr int kButtonWidth = 375;
}  // namespace

// The state and the prompts are kept by reference and must outlive the dialog. The model copies
// what it needs from the state here, so later changes to the state do not show up in an open
// dialog.
ParcelChoiceDialog::ParcelChoiceDialog(ImportState& state, int tabCount, bool multiCopyTarget, Prompts& prompts,
                                       std::function<void()> openManual, QWidget* parent)
    : QDialog(parent),
      m_state(state),
      m_model(state, tabCount, multiCopyTarget),
      m_prompts(prompts),
      m_openManual(std::move(openManual)) {
    setObjectName(QStringLiteral("VibUch"));
    setWindowTitle(QStringLiteral("Параметры импорта"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Must be set before build() and place(), because px() scales by it; 96 is used when no
    // positive resolution is reported.
    m_dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // The order matters: place() and refresh() dereference widget pointers that stay null until
    // build() has run.
    build();
    place();
    refresh();
}

int ParcelChoiceDialog::px(int twips) const { return twipsToPixels(twips, m_dpi); }

// Every widget gets the dialog or one of its frames as parent, so Qt deletes it with that parent
// and the raw member pointers need no cleanup.
void ParcelChoiceDialog::build() {
    m_listFrame = new QGroupBox(m_model.frameCaption(), this);
    m_listFrame->setObjectName(QStringLiteral("Frame1"));
    for (int slot = 0; slot < ParcelChoiceModel::kVisibleSlots; ++slot) {
        auto* box = new QCheckBox(m_listFrame);
        box->setObjectName(QStringLiteral("Ch1_%1").arg(slot));
        // Slots run down the first column, then down the second: slot 17 is column 1, row 2,
        // placed at x 2880 and y 240 + 360 * 2 = 960 twips.
        const int column = slot / ParcelChoiceModel::kRowsPerColumn;
        const int row = slot % ParcelChoiceModel::kRowsPerColumn;
        box->setGeometry(px(column == 0 ? 240 : 2880), px(240 + 360 * row), px(2535), px(375));
        // The item is looked up at the time of the click, since scrolling changes which item a
        // slot shows. The box has already toggled itself by then; refresh() sets it, and the
        // others, to what the model decided.
        connect(box, &QCheckBox::clicked, this, [this, slot] {
            m_model.clickItem(m_model.itemInSlot(slot));
            refresh();
        });
        m_slots[static_cast<std::size_t>(slot)] = box;
    }

    const auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without this, a QPushButton in a dialog could become the default button and be pressed
        // by Enter.
        b->setAutoDefault(false);
        return b;
    };
    m_back = button(QStringLiteral("Cmd1_0"), QStringLiteral("<"));
    m_on = button(QStringLiteral("Cmd1_1"), QStringLiteral(">"));
    m_checkAll = button(QStringLiteral("Отметить_1"), QStringLiteral("+"));
    m_uncheckAll = button(QStringLiteral("Отметить_0"), QStringLiteral("--"));
    m_checkAll->setToolTip(QStringLiteral("Отметить все"));
    m_uncheckAll->setToolTip(QStringLiteral("Отметить все"));
    // Each button changes the model, then the dialog shows it again.
    const auto onClick = [this](QPushButton* b, void (ParcelChoiceModel::*change)()) {
        // The member pointer is captured by value because the connection outlives this call of
        // build().
        connect(b, &QPushButton::clicked, this, [this, change] {
            (m_model.*change)();
            refresh();
        });
    };
    onClick(m_back, &ParcelChoiceModel::scrollBack);
    onClick(m_on, &ParcelChoiceModel::scrollOn);
    onClick(m_checkAll, &ParcelChoiceModel::checkAll);
    onClick(m_uncheckAll, &ParcelChoiceModel::uncheckAll);

    m_optionsFrame = new QGroupBox(QStringLiteral("Импорт частей ЗУ"), this);
    m_optionsFrame->setObjectName(QStringLiteral("Frame2"));
    const std::array<QString, 3> modeTexts{QStringLiteral("Все части ЗУ"), QStringLiteral("Выбрать части ЗУ"),
                                           QStringLiteral("Импорт без частей ЗУ")};
    // These rectangles hold twips, not pixels; each value goes through px() below.
    const std::array<QRect, 3> modePlaces{QRect(240, 240, 1455, 255), QRect(2040, 240, 1815, 255),
                                          QRect(240, 600, 2295, 255)};
    for (int mode = 0; mode < 3; ++mode) {
        auto* option = new QRadioButton(modeTexts[static_cast<std::size_t>(mode)], m_optionsFrame);
        option->setObjectName(QStringLiteral("Option1_%1").arg(mode));
        const QRect& r = modePlaces[static_cast<std::size_t>(mode)];
        // The caption is never cut: fonts here may be wider than the design's.
        option->setGeometry(px(r.x()), px(r.y()), std::max(px(r.width()), option->sizeHint().width()),
                            px(r.height()));
        // The model ignores a mode it does not allow, and refresh() then moves the mark back to
        // the mode in force.
        connect(option, &QRadioButton::clicked, this, [this, mode] {
            m_model.setPartsImportMode(mode);
            refresh();
        });
        m_partsModes[static_cast<std::size_t>(mode)] = option;
    }

    m_separateTabs = new QCheckBox(QStringLiteral("Импорт ЗУ на разные вкладки"), this);
    m_separateTabs->setObjectName(QStringLiteral("Check1"));
    // This needs a refresh because the option also decides whether the main parcel can be picked,
    // and switching it off may select another main entry.
    connect(m_separateTabs, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setSeparateTabs(on);
        refresh();
    });
    m_coordinates = new QCheckBox(QStringLiteral("Импорт координат участка"), this);
    m_coordinates->setObjectName(QStringLiteral("Check2"));
    // No refresh here: no other widget depends on this option.
    connect(m_coordinates, &QCheckBox::clicked, this, [this](bool on) { m_model.setImportCoordinates(on); });
    m_mainLabel = new QLabel(QStringLiteral("Основной участок "), this);
    m_mainLabel->setObjectName(QStringLiteral("Label1"));
    m_mainParcel = new QComboBox(this);
    m_mainParcel->setObjectName(QStringLiteral("Cm1"));
    if (m_model.mainParcelShown()) {
        // Entry i belongs to list item i; added in one call for long lists.
        QStringList entries;
        entries.reserve(m_model.itemCount());
        for (int i = 0; i < m_model.itemCount(); ++i) entries.append(m_model.mainParcelEntryText(i));
        m_mainParcel->addItems(entries);
        // Adding entries to an empty combo box selects the first one; -1 clears that, to match a
        // model that starts with no main entry.
        m_mainParcel->setCurrentIndex(-1);
    }
    // activated comes from the user's choice only, so the setCurrentIndex() in refresh() does not
    // come back here.
    connect(m_mainParcel, &QComboBox::activated, this, [this](int index) { m_model.setMainParcelEntry(index); });

    // The callback may be empty, and calling an empty std::function throws, hence the test.
    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("Комманда2"), [this] {
        if (m_openManual) m_openManual();
    });
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_help = buttons.help;
    // OK goes to confirm() and not straight to accept(), because the model can refuse the choice.
    connect(m_ok, &QPushButton::clicked, this, &ParcelChoiceDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab order: the list, OK, Отмена, Помощь, the arrows, the marking
    // buttons, the options, Check1, the main parcel, Check2.
    QWidget* previous = m_slots[0];
    // setTabOrder() links just one pair, so the last widget is carried along to join the next one
    // to it.
    const auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int slot = 1; slot < ParcelChoiceModel::kVisibleSlots; ++slot) chain(m_slots[static_cast<std::size_t>(slot)]);
    for (QWidget* next : std::initializer_list<QWidget*>{m_ok, m_cancel, m_help, m_back, m_on, m_uncheckAll,
                                                          m_checkAll, m_partsModes[0], m_partsModes[1],
                                                          m_partsModes[2], m_separateTabs, m_mainParcel,
                                                          m_coordinates}) {
        chain(next);
    }
}

// Called once: the mode, the target and the number of items stay fixed while the dialog lives.
// Widgets that do not apply are hidden and the buttons move up into their place.
void ParcelChoiceDialog::place() {
    const bool parts = m_model.partsMode();
    const bool graphic = m_model.graphicTarget();
    // The narrow window has no room for the second column, whose boxes end at 2880 + 2535 = 5415
    // twips; with 14 items or fewer that column is empty and its boxes are hidden.
    const int width = m_model.wide() ? 5610 : 4125;
    const int frameWidth = m_model.wide() ? 5460 : 3975;
    const int height = parts ? 7320 : (graphic ? 9015 : 9390);
    // A graphic target has no main parcel row, so the buttons take its place at 8160. In parts
    // mode they follow the arrow buttons directly, as the options are hidden.
    const int buttonsTop = parts ? 6480 : (graphic ? 8160 : 8520);
    setFixedSize(px(width), px(height - kCaptionTwips));

    m_listFrame->setGeometry(px(kFrameLeft), 0, px(frameWidth), px(5775));
    m_back->setGeometry(px(kFrameLeft), px(5880), px(kButtonWidth), px(kButtonWidth));
    m_checkAll->setGeometry(px(490), px(5880), px(kButtonWidth), px(kButtonWidth));
    m_uncheckAll->setGeometry(px(960), px(5880), px(kButtonWidth), px(kButtonWidth));
    // ">" keeps its right edge 20 inside the list frame's right edge.
    m_on->setGeometry(px(kFrameLeft + frameWidth - kButtonWidth - 20), px(5880), px(kButtonWidth),
                      px(kButtonWidth));
    m_optionsFrame->setGeometry(px(kFrameLeft), px(6360), px(frameWidth), px(975));
    m_separateTabs->setGeometry(px(120), px(7440), px(3615), px(255));
    m_coordinates->setGeometry(px(120), px(7800), px(3495), px(255));
    m_mainLabel->setGeometry(px(120), px(8160), std::max(px(1575), m_mainLabel->sizeHint().width()), px(255));
    m_mainParcel->setGeometry(px(1800), px(8160), px(2175), px(315));
    m_ok->setGeometry(px(120), px(buttonsTop), px(1215), px(315));
    m_cancel->setGeometry(px(1440), px(buttonsTop), px(1215), px(315));
    m_help->setGeometry(px(2760), px(buttonsTop), px(1215), px(315));

    m_optionsFrame->setVisible(!parts);
    m_separateTabs->setVisible(!parts);
    // In parts mode the coordinates box would lie below the visible area.
    m_coordinates->setVisible(!parts);
    m_mainLabel->setVisible(m_model.mainParcelShown());
    m_mainParcel->setVisible(m_model.mainParcelShown());
}

void ParcelChoiceDialog::showList() {
    for (int slot = 0; slot < ParcelChoiceModel::kVisibleSlots; ++slot) {
        QCheckBox* box = m_slots[static_cast<std::size_t>(slot)];
        const int item = m_model.itemInSlot(slot);
        // The slots past the last item are hidden, so a click cannot reach a slot without an item.
        if (item < 0) {
            box->hide();
            continue;
        }
        const ParcelChoiceModel::Item& entry = m_model.items()[static_cast<std::size_t>(item)];
        box->setText(entry.caption);
        // setChecked() does not emit clicked, so filling the boxes does not count as a user's
        // click.
        box->setChecked(entry.checked);
        box->show();
    }
}

// Copies the whole model state to the widgets, whichever part changed, so it can be called after
// any change and repeated without effect.
void ParcelChoiceDialog::refresh() {
    showList();
    m_back->setEnabled(m_model.scrollEnabled());
    m_on->setEnabled(m_model.scrollEnabled());
    for (int mode = 0; mode < 3; ++mode) {
        QRadioButton* option = m_partsModes[static_cast<std::size_t>(mode)];
        // Mode 2, import without parts, stays available even when the file has no parts to offer.
        option->setEnabled(mode == 2 || m_model.partsOptionsEnabled());
        // Radio buttons in one frame exclude each other, and Qt ignores unchecking the marked one.
        // Going from 0 to 2, the false for button 0 does nothing, and the true for button 2 then
        // clears it.
        option->setChecked(mode == m_model.partsImportMode());
    }
    m_separateTabs->setEnabled(m_model.separateTabsEnabled());
    m_separateTabs->setChecked(m_model.separateTabs());
    m_coordinates->setChecked(m_model.importCoordinates());
    m_mainParcel->setEnabled(m_model.mainParcelEnabled());
    // The combo box was given entries only where the main parcel is shown.
    if (m_model.mainParcelShown()) m_mainParcel->setCurrentIndex(m_model.mainParcelEntry());
}

void ParcelChoiceDialog::confirm() {
    // On a refusal the model has written nothing to the state, so the user can change the choice
    // and press OK again.
    if (const std::optional<QString> refusal = m_model.confirm(m_state)) {
        m_prompts.warn(*refusal);
        return;
    }
    accept();
}

}  // namespace veredan
