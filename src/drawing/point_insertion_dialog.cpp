/*
 * Builds a window of radio groups, check boxes and one text line from a PointInsertionForm, and
 * reads the widgets back into such a form. The constructor builds the controls first, which fills
 * the member pointers, and only then writes the form's values into them; form() collects them
 * again on request. Nothing is stored or validated here: the start number stays plain text, and
 * fields without an editable control travel through m_loaded unchanged. A numbering or prefix mode
 * is the index, 0 to 2, of its button in an array, so array order carries meaning.
 */
#include "platform/dialog_buttons.h"
#include "drawing/point_insertion_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veredan {
namespace {

// The parent owns the box. The object name lets findChild reach it from outside the class, whose
// pointers are private.
QCheckBox* checkBox(const QString& caption, const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The parent also decides exclusion: radio buttons under one parent switch each other off by
// default, which the rows and column groups rely on, having no QButtonGroup.
QRadioButton* radio(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The buttons of one choice, numbered as the options number their modes.
void groupButtons(QWidget* owner, const std::array<QRadioButton*, 3>& buttons) {
    // The group is exclusive by default and is deleted with its owner. Each id equals the button's
    // array position.
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < 3; ++i) group->addButton(buttons[static_cast<size_t>(i)], i);
}

// Answers 0 when no button is checked; after showForm one of the three is, so this is only a
// fallback.
int checkedIndex(const std::array<QRadioButton*, 3>& buttons) {
    for (int i = 0; i < 3; ++i) {
        if (buttons[static_cast<size_t>(i)]->isChecked()) return i;
    }
    return 0;
}

}  // namespace

// The form is copied because form() later starts from that copy, so the caller's object need not
// outlive the constructor.
PointInsertionDialog::PointInsertionDialog(const PointInsertionForm& form, std::function<void()> openManual,
                                           QWidget* parent)
    : QDialog(parent), m_loaded(form), m_openManual(std::move(openManual)) {
    setObjectName(QStringLiteral("frmImKoor"));
    setWindowTitle(QStringLiteral("Параметры вставки"));
    setModal(true);

    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildNumberingGroup());
    left->addWidget(buildPrefixGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(buildOrderGroup());
    right->addWidget(buildRowsGroup());
    right->addWidget(buildColumnGroup());
    right->addStretch();
    groups->addLayout(left);
    groups->addLayout(right);

    m_skipVertexPoints = checkBox(
        QStringLiteral("Не импортировать точки, совпадающие с вершинами фигур, использовать их обозначения"),
        QStringLiteral("Check3"), this);

    // An empty openManual is allowed: calling an empty std::function would throw, hence the test
    // before the call.
    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("HelpButton"), [this] {
        if (m_openManual) m_openManual();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = dialogButtonRow({ok, cancel, help});

    // Constructed on the dialog, this becomes its top-level layout and takes over the nested ones,
    // which had no parent until now.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_skipVertexPoints);
    layout->addLayout(buttons);

    // Has to stay last: showForm dereferences the pointers set by the build methods and by the
    // m_skipVertexPoints line.
    showForm(form);
}

// The array order defines numberingMode: the button at index 1 is mode 1. No signal ties the start
// number or the one-number box to the chosen mode, so both are read back under each of the three.
QWidget* PointInsertionDialog::buildNumberingGroup() {
    auto* group = new QGroupBox(QStringLiteral("Нумерация точек"), this);
    m_numbering = {radio(QStringLiteral("Не нумеровать"), QStringLiteral("Option1_0"), group),
                   radio(QStringLiteral("Нумеровать, если нет обозначения"), QStringLiteral("Option1_1"), group),
                   radio(QStringLiteral("Нумеровать все"), QStringLiteral("Option1_2"), group)};
    groupButtons(group, m_numbering);
    // Has no validator, so the user can leave it empty or type letters; ConfirmPointInsertionForm
    // turns the text into a number.
    m_startNumber = new QLineEdit(group);
    m_startNumber->setObjectName(QStringLiteral("Text1"));
    auto* label = new QLabel(QStringLiteral("Начать нумерацию с:"), group);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(m_startNumber);
    m_oneNumber = checkBox(QStringLiteral("Один номер для всех совпадающих точек"), QStringLiteral("Check2"), group);

    auto* start = new QHBoxLayout;
    start->addWidget(label);
    start->addWidget(m_startNumber);
    auto* layout = new QVBoxLayout(group);
    for (QRadioButton* button : m_numbering) layout->addWidget(button);
    layout->addLayout(start);
    layout->addWidget(m_oneNumber);
    return group;
}

// As with numbering, the position in the array is the prefixMode that form() answers.
QWidget* PointInsertionDialog::buildPrefixGroup() {
    auto* group = new QGroupBox(QStringLiteral("Буква \"н\" перед номером:"), this);
    m_prefix = {radio(QStringLiteral("не подставлять"), QStringLiteral("Option4_0"), group),
                radio(QStringLiteral("у нумеруемых"), QStringLiteral("Option4_1"), group),
                radio(QStringLiteral("у всех точек"), QStringLiteral("Option4_2"), group)};
    groupButtons(group, m_prefix);
    auto* layout = new QVBoxLayout(group);
    for (QRadioButton* button : m_prefix) layout->addWidget(button);
    return group;
}

// showForm enables or disables these three boxes together.
QWidget* PointInsertionDialog::buildOrderGroup() {
    auto* group = new QGroupBox(QStringLiteral("Порядок точек"), this);
    m_startNorthWest = checkBox(QStringLiteral("Начинать с северо-запада"), QStringLiteral("Check1_0"), group);
    m_clockwise = checkBox(QStringLiteral("По часовой стрелке"), QStringLiteral("Check1_1"), group);
    m_swapXY = checkBox(QStringLiteral("Поменять X и Y местами"), QStringLiteral("Check1_3"), group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_startNorthWest);
    layout->addWidget(m_clockwise);
    layout->addWidget(m_swapXY);
    return group;
}

// The two radio buttons exclude each other as siblings in one group box, so form() needs to read
// only m_fromCurrentRow. The check box is independent of them.
QWidget* PointInsertionDialog::buildRowsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Строки для вставки"), this);
    m_fromCurrentRow = radio(QStringLiteral("От текущей строки"), QStringLiteral("Option2_1"), group);
    m_appendRows = radio(QStringLiteral("Добавлять строки"), QStringLiteral("Option2_0"), group);
    m_blankRow = checkBox(QStringLiteral("Вставлять пустую строку после контура"), QStringLiteral("Check1_2"), group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_fromCurrentRow);
    layout->addWidget(m_appendRows);
    layout->addWidget(m_blankRow);
    return group;
}

// Built even though hidden, because showForm and form() use its buttons: refinedColumns thus comes
// back as it was loaded. The title is set later, as the caption comes with the form.
QWidget* PointInsertionDialog::buildColumnGroup() {
    m_columnGroup = new QGroupBox(this);
    m_columnGroup->setObjectName(QStringLiteral("ColumnGroup"));
    m_refinedColumns = radio(QStringLiteral("Уточняемые"), QStringLiteral("Option3_1"), m_columnGroup);
    m_characteristicColumns = radio(QStringLiteral("Характерные"), QStringLiteral("Option3_0"), m_columnGroup);
    auto* layout = new QVBoxLayout(m_columnGroup);
    layout->addWidget(m_refinedColumns);
    layout->addWidget(m_characteristicColumns);
    // The column choice serves the boundary tables of other document kinds only.
    m_columnGroup->setVisible(false);
    return m_columnGroup;
}

// Disabled boxes still take and report a checked state, so the order values are written whether or
// not the user may change them.
void PointInsertionDialog::showForm(const PointInsertionForm& form) {
    m_columnGroup->setTitle(form.columnGroupCaption);
    for (QCheckBox* box : {m_startNorthWest, m_clockwise, m_swapXY}) box->setEnabled(form.orderOptionsEnabled);
    m_startNorthWest->setChecked(form.startNorthWest);
    m_clockwise->setChecked(form.clockwise);
    m_swapXY->setChecked(form.swapXY);
    m_skipVertexPoints->setChecked(form.skipVertexPoints);
    // The clamp keeps the index inside the array: a mode of 7 checks button 2, and form() then
    // answers 2; a mode of -1 checks button 0.
    m_numbering[static_cast<size_t>(std::clamp(form.numberingMode, 0, 2))]->setChecked(true);
    m_startNumber->setText(form.startNumberText);
    (form.fromCurrentRow ? m_fromCurrentRow : m_appendRows)->setChecked(true);
    (form.refinedColumns ? m_refinedColumns : m_characteristicColumns)->setChecked(true);
    // Checking one button clears the others of its exclusive group, so no explicit reset is
    // needed.
    m_prefix[static_cast<size_t>(std::clamp(form.prefixMode, 0, 2))]->setChecked(true);
    m_blankRow->setChecked(form.blankRowAfterContour);
    m_oneNumber->setChecked(form.oneNumberForSamePoints);
}

// Starts from the loaded form so that offeredStartNumber, orderOptionsEnabled and the caption
// survive; the confirmation falls back on that offered number. The result does not tell whether
// the dialog was accepted, so the caller has to check that itself.
PointInsertionForm PointInsertionDialog::form() const {
    PointInsertionForm form = m_loaded;
    form.startNorthWest = m_startNorthWest->isChecked();
    form.clockwise = m_clockwise->isChecked();
    form.swapXY = m_swapXY->isChecked();
    form.skipVertexPoints = m_skipVertexPoints->isChecked();
    form.numberingMode = checkedIndex(m_numbering);
    form.prefixMode = checkedIndex(m_prefix);
    form.startNumberText = m_startNumber->text();
    form.fromCurrentRow = m_fromCurrentRow->isChecked();
    form.refinedColumns = m_refinedColumns->isChecked();
    form.blankRowAfterContour = m_blankRow->isChecked();
    form.oneNumberForSamePoints = m_oneNumber->isChecked();
    return form;
}

}  // namespace veredan
