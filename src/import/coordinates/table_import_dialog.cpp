/*
 * Builds a dialog with one of two sets of widgets, chosen by the constructor: boxes for columns
 * and rows, or a list of parcels. m_parcelChoice records which set exists, and the pointers of the
 * other set stay null. eventFilter() judges the keys typed into the table boxes. On OK, accept()
 * reads these boxes through form() and closes the dialog if the tests pass; for a parcel it just
 * notes the index. The caller collects the result after exec() through confirmed() or
 * chosenParcel().
 */
#include "import/coordinates/table_import_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialog_buttons.h"
#include "platform/prompts.h"
#include "platform/status_sink.h"

namespace veredan {

TableImportDialog::TableImportDialog(TableImportLayout layout, const TableImportSettings& kept, Prompts& prompts,
                                     StatusSink& status, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_status(status), m_loaded(LoadTableImportForm(kept, layout)),
      m_kept(kept) {
    setObjectName(QStringLiteral("frmEx"));
    const bool word = layout == TableImportLayout::WordTable;
    setWindowTitle(word ? QStringLiteral("Импорт из Microsoft Word") : QStringLiteral("Импорт из Microsoft Excel"));

    auto* columns = new QGroupBox(QStringLiteral("Столбцы"), this);
    columns->setObjectName(QStringLiteral("Frame1"));
    auto* columnLayout = new QGridLayout(columns);
    columnLayout->addWidget(new QLabel(QStringLiteral("Обозначение точки:"), columns), 0, 0, 1, 2);
    columnLayout->addWidget(new QLabel(QStringLiteral("X:"), columns), 1, 0, Qt::AlignRight);
    columnLayout->addWidget(new QLabel(QStringLiteral("Y:"), columns), 1, 2, Qt::AlignRight);
    // Box i sits beside its caption: X and Y on the second line, the name on the first.
    const std::array<std::pair<int, int>, 3> places = {{{1, 1}, {1, 3}, {0, 2}}};
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters << QString(QLatin1Char(c));
    for (int i = 0; i < 3; ++i) {
        QWidget* box = nullptr;
        // One array is filled and the other stays null: number boxes for Word, letter boxes for a
        // spreadsheet. form() and eventFilter() tell the layouts apart by these nulls.
        if (word) {
            m_numbers[i] = new QLineEdit(m_loaded.columnTexts[i], columns);
            m_numbers[i]->setObjectName(QStringLiteral("T2_%1").arg(i));
            m_numbers[i]->installEventFilter(this);
            box = m_numbers[i];
        } else {
            m_letters[i] = new QComboBox(columns);
            m_letters[i]->setObjectName(QStringLiteral("C1_%1").arg(i));
            m_letters[i]->setEditable(true);
            m_letters[i]->setInsertPolicy(QComboBox::NoInsert);
            m_letters[i]->addItems(letters);
            // Set after addItems(), which would otherwise leave the first entry, A, in the box.
            // The text need not be in the list: AB passes the form's tests though the list ends at
            // Z.
            m_letters[i]->setEditText(m_loaded.columnTexts[i]);
            m_letters[i]->lineEdit()->installEventFilter(this);
            box = m_letters[i];
        }
        box->setMaximumWidth(70);
        columnLayout->addWidget(box, places[i].first, places[i].second);
    }

    auto* rows = new QGroupBox(QStringLiteral("Строки"), this);
    rows->setObjectName(QStringLiteral("Frame2"));
    auto* rowLayout = new QGridLayout(rows);
    rowLayout->addWidget(new QLabel(QStringLiteral("Начать со строки:"), rows), 0, 0);
    m_toEnd[0] = new QRadioButton(word ? QStringLiteral("до конца таблицы") : QStringLiteral("до пустой строки"), rows);
    m_toEnd[1] = new QRadioButton(QStringLiteral("до строки:"), rows);
    for (int i = 0; i < 2; ++i) {
        m_rows[i] = new QLineEdit(m_loaded.rowTexts[i], rows);
        m_rows[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_rows[i]->setMaximumWidth(80);
        m_rows[i]->installEventFilter(this);
        m_toEnd[i]->setObjectName(QStringLiteral("O1_%1").arg(i));
    }
    rowLayout->addWidget(m_rows[0], 0, 1);
    rowLayout->addWidget(m_toEnd[0], 1, 0, 1, 2);
    rowLayout->addWidget(m_toEnd[1], 2, 0);
    rowLayout->addWidget(m_rows[1], 2, 1);
    connect(m_toEnd[1], &QRadioButton::toggled, m_rows[1], &QLineEdit::setEnabled);
    m_toEnd[m_loaded.toEmptyRow ? 0 : 1]->setChecked(true);
    // toggled is not sent when the second button merely stays off, so for the first choice the row
    // box has to be disabled here.
    m_rows[1]->setEnabled(!m_loaded.toEmptyRow);

    auto* left = new QVBoxLayout;
    left->addWidget(columns);
    left->addWidget(rows);
    auto* right = new QWidget(this);
    auto* layoutAll = new QHBoxLayout(this);
    layoutAll->addLayout(left);
    layoutAll->addWidget(right, 0, Qt::AlignTop);
    buildButtons(std::move(openManual), right);
}

TableImportDialog::TableImportDialog(const QStringList& parcelCaptions, Prompts& prompts, StatusSink& status,
                                     std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_status(status), m_parcelChoice(true) {
    setObjectName(QStringLiteral("frmEx"));
    setWindowTitle(QStringLiteral("Импорт из \"Вередан\""));
    auto* frame = new QGroupBox(QStringLiteral("Выберите участок"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto* frameLayout = new QVBoxLayout(frame);
    m_parcels = new QComboBox(frame);
    m_parcels->setObjectName(QStringLiteral("Cm1"));
    m_parcels->setEditable(true);
    m_parcels->setInsertPolicy(QComboBox::NoInsert);
    m_parcels->addItems(parcelCaptions);
    m_parcels->setCurrentIndex(parcelCaptions.isEmpty() ? -1 : 0);
    m_parcels->setMinimumWidth(220);
    // Typing into the box leaves no entry selected.
    connect(m_parcels->lineEdit(), &QLineEdit::textEdited, this, [this] { m_parcelTyped = true; });
    // activated comes with a choice from the list, even of the entry already current, so picking
    // it again cancels earlier typing.
    connect(m_parcels, &QComboBox::activated, this, [this] { m_parcelTyped = false; });
    frameLayout->addWidget(m_parcels);
    auto* right = new QWidget(this);
    auto* layoutAll = new QHBoxLayout(this);
    layoutAll->addWidget(frame, 1, Qt::AlignTop);
    layoutAll->addWidget(right, 0, Qt::AlignTop);
    buildButtons(std::move(openManual), right);
}

// Call this last in a constructor: layout() is null until the dialog's main layout has been
// installed, and column must exist to receive the buttons.
void TableImportDialog::buildButtons(std::function<void()> openManual, QWidget* column) {
    // The names bind by position, so they depend on the member order of DialogButtons.
    const auto [ok, cancel, help] = makeDialogButtons(this, QStringLiteral("Комманда2"), std::move(openManual));
    connect(ok, &QPushButton::clicked, this, &TableImportDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TableImportDialog::reject);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {ok, cancel, help}) {
        button->setParent(column);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // The window keeps its size: nothing in it grows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TableImportForm TableImportDialog::form() const {
    // Starting from the loaded form keeps the layout, which no box holds. A parcel choice has no
    // table boxes to read, so it returns the form unchanged.
    TableImportForm form = m_loaded;
    if (m_parcelChoice) return form;
    for (int i = 0; i < 3; ++i) {
        form.columnTexts[i] = m_numbers[i] ? m_numbers[i]->text() : m_letters[i]->currentText();
    }
    for (int i = 0; i < 2; ++i) form.rowTexts[i] = m_rows[i]->text();
    form.toEmptyRow = m_toEnd[0]->isChecked();
    return form;
}

// Overrides QDialog's slot so that OK in a table layout closes the dialog only after the tests. On
// a failed test m_confirmed is not touched and the boxes stay open for correction.
void TableImportDialog::accept() {
    if (m_parcelChoice) {
        // The combo box can keep its old index while other text is typed, so the flag decides: the
        // second entry edited by hand gives -1, not 1.
        m_chosenParcel = m_parcelTyped ? -1 : m_parcels->currentIndex();
        QDialog::accept();
        return;
    }
    // m_kept supplies the values this layout does not show, such as the column letters when
    // numbers were entered.
    auto confirmed = ConfirmTableImportForm(form(), m_kept);
    if (const QString* problem = std::get_if<QString>(&confirmed)) {
        m_prompts.warn(*problem);
        return;
    }
    m_confirmed = std::get<TableImportSettings>(confirmed);
    QDialog::accept();
}

void TableImportDialog::refuseKey(const QString& hint) {
    QApplication::beep();
    m_status.showStatus(hint);
}

// Returning true drops the key; false lets the box handle it.
bool TableImportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing (arrows, Delete), and Enter, Esc and Tab, which
    // the dialog itself answers, are not filtered.
    const int code = key->key();
    if (text.isEmpty() || code == Qt::Key_Escape || code == Qt::Key_Return || code == Qt::Key_Enter ||
        code == Qt::Key_Tab || code == Qt::Key_Backtab) {
        return QDialog::eventFilter(watched, event);
    }
    // Backspace does carry text, character 8, and so gets this far; both filters let it through.
    const QChar typed = text.front();
    bool letterBox = false;
    // The filter was installed on the line edit inside a letter box, so watched is compared with
    // that and not with the combo box. In the Word layout these pointers are null.
    for (QComboBox* box : m_letters) letterBox = letterBox || (box && watched == box->lineEdit());
    if (letterBox) {
        const std::optional<QChar> letter = FilterColumnLetterKey(typed);
        if (!letter) {
            refuseKey(kLetterKeyHint);
            return true;
        }
        if (*letter != typed) {
            // For a typed b, B is inserted at the cursor, in place of any selection, and the
            // original key is dropped so that the letter does not appear twice.
            static_cast<QLineEdit*>(watched)->insert(QString(*letter));
            return true;
        }
        return false;
    }
    if (!AcceptsNumberKey(typed)) {
        refuseKey(kNumberKeyHint);
        return true;
    }
    return false;
}

}  // namespace veredan
