/*
 * Shows the settings for reading a text file and returns them once they pass the form's tests. The
 * loaded form fills the widgets; from then on a change of delimiter or of the name column's check
 * box calls applyRules(), which reads the widgets through form() and disables what does not apply.
 * accept() tests the same form() and keeps the settings for confirmed().
 */
#include "import/coordinates/text_import_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace veredan {

TextImportDialog::TextImportDialog(SettingsStore& settings, bool namesFromFile, Prompts& prompts,
                                   std::function<void()> openManual, QWidget* parent,
                                   const TextFileLayoutHint& fileHint)
    : QDialog(parent), m_settings(settings), m_prompts(prompts),
      m_loaded(LoadTextImportForm(settings, namesFromFile, fileHint)) {
    setWindowTitle(QStringLiteral("Параметры импорта"));
    setObjectName(QStringLiteral("frmImTxt"));

    auto* delimiterGroup = new QGroupBox(QStringLiteral("Разделитель"), this);
    auto* delimiterLayout = new QGridLayout(delimiterGroup);
    const QStringList captions = {QStringLiteral("Пробел"), QStringLiteral("Tab"), QStringLiteral("Символ:")};
    for (int i = 0; i < 3; ++i) {
        m_delimiters[i] = new QRadioButton(captions[i], delimiterGroup);
        m_delimiters[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        delimiterLayout->addWidget(m_delimiters[i], i, 0);
        // applyRules() reads widgets that are created further down, so nothing may be checked
        // before all of them exist; the loaded choices are therefore set at the end.
        connect(m_delimiters[i], &QRadioButton::toggled, this, &TextImportDialog::applyRules);
    }
    m_symbol = new QLineEdit(m_loaded.symbolText, delimiterGroup);
    m_symbol->setObjectName(QStringLiteral("Text1"));
    // A longer loaded text is cut to its first character.
    m_symbol->setMaxLength(1);
    m_symbol->setMaximumWidth(40);
    delimiterLayout->addWidget(m_symbol, 2, 1);
    m_trimLeading = new QCheckBox(QStringLiteral("Удалить начальные пробелы"), delimiterGroup);
    m_trimLeading->setObjectName(QStringLiteral("Check1_1"));
    m_collapse = new QCheckBox(QStringLiteral("Много пробелов как один"), delimiterGroup);
    m_collapse->setObjectName(QStringLiteral("Check1_0"));
    delimiterLayout->addWidget(m_trimLeading, 3, 0, 1, 2);
    delimiterLayout->addWidget(m_collapse, 4, 0, 1, 2);

    auto* columnGroup = new QGroupBox(QStringLiteral("Столбцы"), this);
    auto* columnLayout = new QGridLayout(columnGroup);
    m_nameColumn = new QCheckBox(QStringLiteral("Обозначения точек, столбец:"), columnGroup);
    m_nameColumn->setObjectName(QStringLiteral("Check2"));
    connect(m_nameColumn, &QCheckBox::toggled, this, &TextImportDialog::applyRules);
    columnLayout->addWidget(m_nameColumn, 0, 0);
    columnLayout->addWidget(new QLabel(QStringLiteral("X:"), columnGroup), 1, 0, Qt::AlignRight);
    columnLayout->addWidget(new QLabel(QStringLiteral("Y:"), columnGroup), 2, 0, Qt::AlignRight);
    // Index 0 is the point name, 1 is X and 2 is Y, unlike the table import form, where X comes
    // first and the name last.
    for (int i = 0; i < 3; ++i) {
        m_columns[i] = new QSpinBox(columnGroup);
        m_columns[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        // Must precede setValue(), which clamps to the range in force; a new spin box stops at 99.
        m_columns[i]->setRange(0, kMaxTextImportColumn);
        m_columns[i]->setValue(m_loaded.columnTexts[i].toInt());
        columnLayout->addWidget(m_columns[i], i, 1);
    }

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("Комманда2"), std::move(openManual));
    connect(buttons.ok, &QPushButton::clicked, this, &TextImportDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &TextImportDialog::reject);

    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(delimiterGroup);
    groups->addWidget(columnGroup);
    layout->addLayout(groups);
    layout->addLayout(dialogButtonRow(buttons));

    // The loaded delimiter serves as an index here and must be 0, 1 or 2.
    m_delimiters[m_loaded.delimiter]->setChecked(true);
    m_trimLeading->setChecked(m_loaded.trimLeadingBlanks);
    m_collapse->setChecked(m_loaded.collapseBlanks);
    m_nameColumn->setChecked(m_loaded.nameColumnChecked);
    m_nameColumn->setEnabled(m_loaded.nameColumnEnabled);
    // toggled is sent only on a change, so a box loaded unchecked sends nothing; this call settles
    // the enabled states in any case.
    applyRules();
}

TextImportForm TextImportDialog::form() const {
    // What is not read from a widget below, such as nameColumnEnabled, stays as loaded.
    TextImportForm form = m_loaded;
    for (int i = 0; i < 3; ++i) {
        if (m_delimiters[i]->isChecked()) form.delimiter = i;
    }
    form.symbolText = m_symbol->text();
    form.trimLeadingBlanks = m_trimLeading->isChecked();
    form.collapseBlanks = m_collapse->isChecked();
    form.nameColumnChecked = m_nameColumn->isChecked();
    for (int i = 0; i < 3; ++i) form.columnTexts[i] = QString::number(m_columns[i]->value());
    return form;
}

void TextImportDialog::applyRules() {
    // The states are worked out afresh from the whole form, so it does no harm that a change of
    // delimiter calls this twice, once for the button going off and once for the one going on.
    const TextImportForm current = form();
    m_trimLeading->setEnabled(current.blankOptionsEnabled());
    m_collapse->setEnabled(current.blankOptionsEnabled());
    m_symbol->setEnabled(current.symbolEnabled());
    m_columns[0]->setEnabled(current.nameColumnBoxEnabled());
}

void TextImportDialog::accept() {
    auto confirmed = ConfirmTextImportForm(form(), m_settings);
    // A string in the result is the message of a failed test: the dialog stays open and
    // m_confirmed is not touched.
    if (const QString* problem = std::get_if<QString>(&confirmed)) {
        m_prompts.warn(*problem);
        return;
    }
    m_confirmed = std::get<TextImportSettings>(confirmed);
    QDialog::accept();
}

}  // namespace veredan
