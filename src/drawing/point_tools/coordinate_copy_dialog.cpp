/*
 * Builds and runs the window in which the user picks the coordinate table to copy from and the
 * styles for new and existing points. choose() makes a window per call; load() must run before
 * exec(), since the constructor leaves the lists empty, and its false answer means there is
 * nothing to offer. While the window is open, the chosen source and the two "из исходной таблицы"
 * boxes together decide which style lists can be changed. confirm() alone writes the shared
 * presets, from which the next load() restores the selection, so a cancelled window leaves them as
 * they were.
 */
#include "drawing/point_tools/coordinate_copy_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/style_combos.h"
#include "common/text_helpers.h"
#include "document/document_definition.h"
#include "document/document_state.h"
#include "document/element_numbers.h"
#include "drawing/default_styles_dialog.h"
#include "drawing/style_value_prompts.h"
#include "platform/dialog_buttons.h"
#include "platform/grid_checks.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {

namespace {

// Catalogue indexes start at 0, so a negative item number cannot meet one. confirm() also keeps it
// as text in the presets, so another value here would leave choices remembered earlier unmatched.
constexpr int kEverySection = -4;
const QString kEverySectionText = QStringLiteral("Все разделы");

// The values are offsets within a group of four lists: k = group * 4 + slot, and k % 4 gives the
// slot back. The array of defaults in groupChanged() follows the same order.
enum StyleSlot { PointSymbol = 0, PointColor = 1, LineStyle = 2, LineColor = 3 };

QString styleOf(const PointStyleSet& set, int slot) {
    switch (slot) {
    case PointSymbol: return set.pointSymbol;
    case PointColor: return set.pointColor;
    case LineStyle: return set.lineStyle;
    default: return set.lineColor;
    }
}

}  // namespace

frmImDial::frmImDial(bool fromGr, const PointTableCatalogue& catalogue, const CoordinateCopyServices& services,
                     CoordinateCopyPresets& presets, QWidget* parent)
    : QDialog(parent), m_fromGr(fromGr), m_catalogue(catalogue), m_services(services), m_presets(presets) {
    setObjectName(QStringLiteral("frmImDial"));
    setWindowTitle(QStringLiteral("Копирование координат"));
    setModal(true);

    auto* sourceFrame = new QGroupBox(QStringLiteral("Выберите раздел и таблицу"), this);
    Cm1 = new QComboBox(sourceFrame);
    Cm1->setObjectName(QStringLiteral("Cm1"));
    AllEx = new QCheckBox(QStringLiteral("все экземпляры раздела"), sourceFrame);
    AllEx->setObjectName(QStringLiteral("AllEx"));
    AllTables = new QCheckBox(QStringLiteral("все таблицы раздела"), sourceFrame);
    AllTables->setObjectName(QStringLiteral("AllTables"));
    auto* sourceLayout = new QVBoxLayout(sourceFrame);
    sourceLayout->addWidget(Cm1);
    sourceLayout->addWidget(AllEx);
    sourceLayout->addWidget(AllTables);
    // The activated and clicked signals come from the user's actions only, not from
    // setCurrentIndex() or setChecked(), so load() has to call the handlers itself.
    connect(Cm1, &QComboBox::activated, this, [this] { sourceChanged(); });

    // Existing points on the left, new points on the right.
    auto* frames = new QHBoxLayout;
    const std::array<QString, 2> captions{QStringLiteral("Типы для новых точек"),
                                          QStringLiteral("Типы для существующих точек")};
    // Group 1, the existing points, is built first so that it lands on the left; the arrays stay
    // indexed by group, with 0 for new points.
    for (int g : {1, 0}) {
        auto* frame = new QGroupBox(captions[static_cast<size_t>(g)], this);
        m_frames[static_cast<size_t>(g)] = frame;
        auto* box = new QCheckBox(QStringLiteral("из исходной таблицы"), frame);
        box->setObjectName(QStringLiteral("Ch1_%1").arg(g));
        m_fromSource[static_cast<size_t>(g)] = box;
        connect(box, &QCheckBox::clicked, this, [this, g] { groupChanged(g); });
        auto* grid = new QVBoxLayout(frame);
        grid->addWidget(box);
        for (int slot = 0; slot < 4; ++slot) {
            if (slot == PointSymbol) grid->addWidget(new QLabel(QStringLiteral("Точки:"), frame));
            if (slot == LineStyle) grid->addWidget(new QLabel(QStringLiteral("Линии:"), frame));
            // For example, g = 1 with slot 2 gives 6, the line style of existing points.
            const int k = g * 4 + slot;
            auto* combo = new QComboBox(frame);
            combo->setObjectName(QStringLiteral("ICm1_%1").arg(k));
            MakeStyleComboReadOnly(combo);
            m_combos[static_cast<size_t>(k)] = combo;
            connect(combo, &QComboBox::activated, this, [this, k](int index) { chooseStyle(k, index); });
            grid->addWidget(combo);
        }
        frames->addWidget(frame);
    }

    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), m_services.openManual);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_choice.reset();
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceFrame);
    layout->addLayout(frames);
    layout->addLayout(buttons);
}

// Fills the window and answers whether there is a table to choose. The order matters: the style
// lists first, then the source list with its selection, and the group boxes last, because
// groupChanged() looks at the selected source and may replace the styles just restored from the
// presets.
bool frmImDial::load() {
    m_choice.reset();
    const StyleImageLists& pictures = m_services.styleImages;
    if (m_fromGr) {
        for (int g = 0; g < 2; ++g) {
            const PointStyleSet& preset = g == 0 ? m_presets.newPointStyles : m_presets.existingPointStyles;
            FillPointSymbolCombo(m_combos[size_t(g * 4 + PointSymbol)], pictures.pointSymbols);
            FillColorCombo(m_combos[size_t(g * 4 + PointColor)], pictures.colors);
            FillLineStyleCombo(m_combos[size_t(g * 4 + LineStyle)], pictures.lineStyles);
            FillColorCombo(m_combos[size_t(g * 4 + LineColor)], pictures.colors);
            for (int slot = 0; slot < 4; ++slot) {
                ВыбратьСтроку(m_combos[size_t(g * 4 + slot)], styleOf(preset, slot));
                // Each list needs a remembered state before the user can act, since a cancelled
                // question in chooseStyle() goes back to it.
                rememberStyle(g * 4 + slot);
            }
        }
        AllEx->setChecked(m_presets.copyAllCopies);
    }
    // The box is checked and hidden, and sourceChanged() at most makes it partially checked, so
    // confirm() reads copyAllTables as true.
    AllTables->setChecked(true);
    AllTables->hide();

    const DocumentDefinition& definition = m_services.definition;
    for (size_t i = 0; i < m_catalogue.size(); ++i) {
        const PointTableCatalogueEntry& entry = m_catalogue[i];
        // A suffixed entry is looked up without the last character of its key. The min() covers an
        // empty key, from which chopped() must not be asked to take a character.
        const QString key = entry.suffixed != 0 ? entry.key.chopped(std::min<qsizetype>(1, entry.key.size())) : entry.key;
        const int field = definition.НомерЗакладки(key);
        if (field < 0) continue;
        const int kind = definition.НомерРаздела(definition.sFieldSectionKinds.value(field));
        if (kind < 0) continue;
        for (int copy = 1; copy <= std::min(m_services.state.copyCount(kind), kMaxCopies); ++copy) {
            if (!m_services.state.copyPresent(kind, copy)) continue;
            if (IsGridEmpty(m_services.pages.grid(elementNumber(copy, field)), 0)) continue;
            // The item number is the catalogue index, which all copies of a table share, so the
            // copy is told by the text alone: the third copy ends in " (3)", the first has no
            // suffix. The selection below and confirm() read it back with DigitsToNumber, so the
            // suffix cannot change without them.
            const QString text = copy > 1 ? entry.caption + QStringLiteral(" (%1)").arg(copy) : entry.caption;
            Cm1->addItem(text, int(i));
        }
    }
    // This test has to come before "Все разделы" is added, because with that entry the list would
    // never be empty.
    if (Cm1->count() == 0) {
        m_services.status.showStatus(QStringLiteral("Перенос координат не выполнен."));
        m_services.prompts.inform(QStringLiteral("В текстовых и графических разделах не найдены координаты для переноса!"));
        return false;
    }
    Cm1->addItem(kEverySectionText, kEverySection);

    // The remembered choice: the table's item of the remembered copy, or the special entry.
    int selected = -1;
    const QString& remembered = m_presets.sChosenSection;
    if (!remembered.isEmpty()) {
        int match = -1;
        for (size_t i = 0; i < m_catalogue.size() && match < 0; ++i) {
            if (m_catalogue[i].key == remembered) match = int(i);
        }
        // First copies have no suffix to read a number from, so a remembered copy of 0 or 1 is
        // compared as 0, while a copy of 3 is compared as 3.
        const int wantedDigits = m_presets.lChosenCopy < 2 ? 0 : m_presets.lChosenCopy;
        for (int item = 0; item < Cm1->count(); ++item) {
            const int data = Cm1->itemData(item).toInt();
            // A text that is no candidate key names an item by its number ("-4": "Все разделы").
            bool isNumber = false;
            const int number = remembered.toInt(&isNumber);
            if (match >= 0 ? data == match && int(DigitsToNumber(Cm1->itemText(item))) == wantedDigits
                           : isNumber && data == number) {
                selected = item;
                if (match < 0) break;
            }
        }
    }
    // A remembered table that is gone or empty by now leaves selected at -1, and the first table
    // of the list is taken.
    Cm1->setCurrentIndex(selected >= 0 ? selected : 0);
    sourceChanged();

    if (m_fromGr) {
        m_fromSource[0]->setChecked(m_presets.newPointStyles.fromSourceTable);
        m_fromSource[1]->setChecked(m_presets.existingPointStyles.fromSourceTable);
        groupChanged(0);
        groupChanged(1);
    } else {
        m_frames[0]->hide();
        m_frames[1]->hide();
    }
    return true;
}

bool frmImDial::everySection() const { return Cm1->currentText() == kEverySectionText; }

// The lists are locked only when the styles come from one particular source table. They are then
// set to fixed defaults, which replaces what was picked before; with "Все разделы" the box may be
// checked and the lists still keep their values and stay enabled. The defaults of the two groups
// differ in line colour alone: black for new points, red for existing ones.
void frmImDial::groupChanged(int group) {
    const bool fromSource = m_fromSource[size_t(group)]->isChecked();
    if (fromSource && !everySection()) {
        const std::array<QString, 4> defaults{QStringLiteral("окружн. зал."), QStringLiteral("черный"),
                                              QStringLiteral("сплошная"),
                                              group == 0 ? QStringLiteral("черный") : QStringLiteral("красный")};
        for (int slot = 0; slot < 4; ++slot) {
            ВыбратьСтроку(m_combos[size_t(group * 4 + slot)], defaults[size_t(slot)]);
            rememberStyle(group * 4 + slot);
        }
    }
    for (int slot = 0; slot < 4; ++slot) m_combos[size_t(group * 4 + slot)]->setEnabled(!fromSource || everySection());
}

void frmImDial::sourceChanged() {
    groupChanged(0);
    groupChanged(1);
    // With every section chosen both boxes show the partial state, which confirm() counts as set
    // because it compares with Unchecked.
    if (Cm1->currentIndex() >= 0 && Cm1->currentData().toInt() == kEverySection) {
        AllEx->setTristate(true);
        AllEx->setCheckState(Qt::PartiallyChecked);
        AllTables->setTristate(true);
        AllTables->setCheckState(Qt::PartiallyChecked);
    }
}

// The text is kept beside the index because a list can show a value that is none of its items,
// such as a width the user entered.
void frmImDial::rememberStyle(int k) {
    QComboBox* combo = m_combos[size_t(k)];
    m_remembered[size_t(k)] = {combo->currentIndex(), combo->currentText()};
}

// Takes the entry the user picked. The last entry of a colour or line style list asks for a value
// instead of being one, while the last point symbol is an ordinary pick. The answer is shown as
// the list's text and remembered, so the next question can be undone to it.
void frmImDial::chooseStyle(int k, int index) {
    QComboBox* combo = m_combos[size_t(k)];
    if (index < 0 || index >= combo->count()) return;
    combo->setCurrentIndex(index);
    const int slot = k % 4;
    const bool last = index == combo->count() - 1;
    std::optional<QString> value;
    if (last && (slot == PointColor || slot == LineColor)) {
        // The list already stands on its last entry here, so the former colour has to come from
        // m_remembered.
        value = AskColorNumber(m_services.prompts, m_remembered[size_t(k)].second);
    } else if (last && slot == LineStyle) {
        const std::optional<QString> width = m_services.prompts.inputText(kLineWidthQuestion, m_services.lineWidth);
        if (width) m_services.lineWidth = *width;
        // A blank answer leaves value empty, so the list goes back just as it does after Cancel.
        if (width && !width->trimmed().isEmpty()) value = *width;
    } else {
        rememberStyle(k);
        return;
    }
    // A cancelled palette or width keeps the list's previous item and text.
    if (!value) {
        combo->setCurrentIndex(m_remembered[size_t(k)].first);
        ShowStyleComboText(combo, m_remembered[size_t(k)].second);
        return;
    }
    ShowStyleComboText(combo, *value);
    rememberStyle(k);
}

// Collects the state of the window into m_choice and into the presets alike. The section and copy
// go through the presets first and are read back from them, so a branch that does not set one of
// them passes on the remembered value.
void frmImDial::confirm() {
    CoordinateCopyChoice choice;
    const auto styles = [this](int group, QCheckBox* box) {
        PointStyleSet set;
        set.pointSymbol = m_combos[size_t(group * 4 + PointSymbol)]->currentText();
        set.pointColor = m_combos[size_t(group * 4 + PointColor)]->currentText();
        set.lineStyle = m_combos[size_t(group * 4 + LineStyle)]->currentText();
        set.lineColor = m_combos[size_t(group * 4 + LineColor)]->currentText();
        set.fromSourceTable = box->isChecked();
        return set;
    };
    choice.newPointStyles = styles(0, m_fromSource[0]);
    choice.existingPointStyles = styles(1, m_fromSource[1]);
    choice.copyAllTables = AllTables->checkState() != Qt::Unchecked;
    choice.copyAllCopies = AllEx->checkState() != Qt::Unchecked;
    if (Cm1->currentIndex() < 0) {
        choice.newPointStyles.fromSourceTable = false;
    } else if (const int data = Cm1->currentData().toInt(); data == kEverySection) {
        // Only the section is replaced here; lChosenCopy keeps the copy of the last single table
        // chosen.
        m_presets.sChosenSection = QString::number(kEverySection);
    } else {
        m_presets.sChosenSection = m_catalogue[size_t(data)].key;
        // A text without a number gives 0, which is raised to 1 for the first copy; a copy shown
        // with " (3)" is stored as 3.
        m_presets.lChosenCopy = std::max(1, int(DigitsToNumber(Cm1->currentText())));
    }
    choice.chosenSection = m_presets.sChosenSection;
    choice.chosenCopy = m_presets.lChosenCopy;
    m_presets.copyAllCopies = choice.copyAllCopies;
    m_presets.newPointStyles = choice.newPointStyles;
    m_presets.existingPointStyles = choice.existingPointStyles;
    m_choice = choice;
    accept();
}

std::optional<CoordinateCopyChoice> CoordinateCopyWindowDialog::choose(bool fromGraphicTable,
                                                                      const PointTableCatalogue& catalogue) {
    frmImDial dialog(fromGraphicTable, catalogue, m_services, m_presets, m_parent);
    // No window has been shown at this point: load() has already told the user that no coordinates
    // were found, and the caller gets the same answer as after Cancel.
    if (!dialog.load()) return std::nullopt;
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace veredan
