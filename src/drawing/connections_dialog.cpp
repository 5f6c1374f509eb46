/*
 * Lets the user pick a start point and tick end points page by page, then adds the matching rows
 * to the lines table. load must succeed before the dialog is shown, since it fills the lists and
 * the first page. Ticks live in m_entries, not in the check boxes, which are reused for each page
 * and carry the index of their entry in the property "entry". addConnections passes the entries
 * and the chosen style to AppendConnections and leaves the dialog open.
 */
#include "drawing/connections_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/style_combos.h"
#include "common/style_pictures.h"
#include "document/style_cell_painting.h"
#include "drawing/default_styles_dialog.h"
#include "drawing/style_value_prompts.h"
#include "platform/grid_model.h"
#include "platform/grid_operations.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

// Must equal the length of the Ch1 array in the class, which is indexed up to this bound.
constexpr int kPageSize = 10;

}  // namespace

frmAddLine::frmAddLine(ConnectionsContext context, QWidget* parent) : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("frmAddLine"));
    setWindowTitle(QStringLiteral("Добавить дополнительные соединения"));
    setModal(true);

    auto* startFrame = new QGroupBox(QStringLiteral("Выберите начальную точку каталога координат:"), this);
    cmbStart = new QComboBox(startFrame);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    (new QVBoxLayout(startFrame))->addWidget(cmbStart);
    chkClear = new QCheckBox(QStringLiteral("Очищать итоговую таблицу при добавлении соединений"), this);
    chkClear->setObjectName(QStringLiteral("chkClear"));

    auto* endFrame = new QGroupBox(QStringLiteral("Выберите конечные точки каталога координат:"), this);
    auto* endLayout = new QGridLayout(endFrame);
    for (int i = 0; i < kPageSize; ++i) {
        Ch1[i] = new QCheckBox(endFrame);
        Ch1[i]->setObjectName(QStringLiteral("Ch1_%1").arg(i));
        // Two columns of five, filled downwards: box 7 stands in row 2 of column 1.
        endLayout->addWidget(Ch1[i], i % 5, i / 5);
        connect(Ch1[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            // The tag is read at each click because paging gives the box another entry; a box
            // without an entry has an invalid tag and is ignored.
            const QVariant tag = Ch1[i]->property("entry");
            if (m_updating || !tag.isValid()) return;
            const int entry = tag.toInt();
            if (entry >= 0 && entry < static_cast<int>(m_entries.size())) m_entries[static_cast<std::size_t>(entry)].ticked = checked;
        });
    }
    const struct {
        const char* name;
        const char* text;
        const char* tip;
    } buttons[] = {{"Cmd1_0", "<", "Назад"}, {"Cmd1_1", ">", "Вперед"}, {"Отметить_0", "-", "Снять все"},
                   {"Отметить_1", "+", "Отметить все"}};
    auto* pageButtons = new QHBoxLayout;
    QPushButton* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        made[i] = new QPushButton(QString::fromUtf8(buttons[i].text), endFrame);
        made[i]->setObjectName(QString::fromUtf8(buttons[i].name));
        made[i]->setToolTip(QString::fromUtf8(buttons[i].tip));
        // A button in a QDialog is auto-default unless told otherwise, and Enter would press it
        // while it has the focus.
        made[i]->setAutoDefault(false);
        pageButtons->addWidget(made[i]);
    }
    Cmd1[0] = made[0];
    Cmd1[1] = made[1];
    Отметить[0] = made[2];
    Отметить[1] = made[3];
    endLayout->addLayout(pageButtons, 5, 0, 1, 2);
    connect(Cmd1[0], &QPushButton::clicked, this, [this] {
        if (m_page > 0) showPage(m_page - 1);
    });
    connect(Cmd1[1], &QPushButton::clicked, this, [this] {
        // Rounds up to whole pages, counted from 0: 21 entries give 30 / 10 - 1 = 2, and no
        // entries give -1, which blocks paging.
        const int lastPage = (static_cast<int>(m_entries.size()) + kPageSize - 1) / kPageSize - 1;
        if (m_page < lastPage) showPage(m_page + 1);
    });
    connect(Отметить[0], &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(Отметить[1], &QPushButton::clicked, this, [this] { tickAll(true); });

    auto* defaults = new QGroupBox(QStringLiteral("Типы по умолчанию:"), this);
    auto* defaultsLayout = new QGridLayout(defaults);
    // Slots 0 and 1 of ICm1 stay null, so code that walks the array must skip them.
    for (int i : {2, 3}) {
        ICm1[i] = new QComboBox(defaults);
        ICm1[i]->setObjectName(QStringLiteral("ICm1_%1").arg(i));
        ICm1[i]->setEditable(true);
        // Typed text must not join the list: the handlers take the last item for the one that
        // opens a prompt.
        ICm1[i]->setInsertPolicy(QComboBox::NoInsert);
        defaultsLayout->addWidget(new QLabel(i == 2 ? QStringLiteral("Тип линии:") : QStringLiteral("Цвет линии:")),
                                  i - 2, 0);
        defaultsLayout->addWidget(ICm1[i], i - 2, 1);
    }
    connect(ICm1[2], &QComboBox::activated, this, [this] { lineTypeChosen(); });
    connect(ICm1[3], &QComboBox::activated, this, [this] { lineColorChosen(); });
    chkDlina = new QCheckBox(QStringLiteral("Длину подписать"), defaults);
    chkDlina->setObjectName(QStringLiteral("chkDlina"));
    defaultsLayout->addWidget(chkDlina, 2, 0, 1, 2);
    txtNote = new QLineEdit(defaults);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    defaultsLayout->addWidget(new QLabel(QStringLiteral("Примечание:")), 3, 0);
    defaultsLayout->addWidget(txtNote, 3, 1);

    auto* ok = new QPushButton(QStringLiteral("Добавить"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);  // Enter adds the connections; it never pages or ticks
    auto* cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, [this] { addConnections(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(ok);
    closing->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startFrame);
    layout->addWidget(chkClear);
    layout->addWidget(endFrame);
    layout->addWidget(defaults);
    layout->addLayout(closing);
}

bool frmAddLine::load() {
    cmbStart->clear();
    m_entries = m_context.points ? ConnectionEntriesOf(*m_context.points) : std::vector<ConnectionEntry>{};
    for (const ConnectionEntry& entry : m_entries) cmbStart->addItem(entry.text);
    if (cmbStart->count() == 0) {
        if (m_context.prompts) {
            m_context.prompts->warn(QStringLiteral(
                "Невозможно добавить дополнительные соединения, так как не заполнен каталог координат точек в "
                "выбранном разделе!"));
        }
        return false;
    }
    // Stands in when no pictures are given; it has to live as long as the reference below.
    const StyleImageLists noPictures;
    const StyleImageLists& pictures = m_context.pictures ? *m_context.pictures : noPictures;
    FillLineStyleCombo(ICm1[2], pictures.lineStyles);
    FillColorCombo(ICm1[3], pictures.colors);
    ВыбратьСтроку(ICm1[2], m_context.defaultLineStyle);
    ВыбратьСтроку(ICm1[3], m_context.defaultLineColor);
    // Read after the defaults are selected, so that a prompt cancelled at once has a value to fall
    // back on.
    m_lineType = ICm1[2]->currentText();
    m_lineColor = ICm1[3]->currentText();
    cmbStart->setCurrentIndex(0);
    m_updating = true;
    showPage(0);
    m_updating = false;
    return true;
}

// Binds the boxes to the entries of one page: page 2 shows entries 20 to 29. Each box takes its
// tick from m_entries, so ticks outlast paging. A negative page changes nothing.
void frmAddLine::showPage(int page) {
    if (page < 0) return;
    m_page = page;
    const int count = static_cast<int>(m_entries.size());
    const int lastPage = (count + kPageSize - 1) / kPageSize - 1;
    Cmd1[0]->setEnabled(page != 0);
    Cmd1[1]->setEnabled(page < lastPage);
    // Saved and put back rather than cleared, because load calls this with the flag already
    // raised.
    const bool updating = m_updating;
    m_updating = true;
    for (int i = 0; i < kPageSize; ++i) {
        const int entry = page * kPageSize + i;
        Ch1[i]->setVisible(entry < count);
        if (entry >= count) {
            Ch1[i]->setProperty("entry", QVariant());
            continue;
        }
        Ch1[i]->setProperty("entry", entry);
        Ch1[i]->setChecked(m_entries[static_cast<std::size_t>(entry)].ticked);
        Ch1[i]->setText(m_entries[static_cast<std::size_t>(entry)].text);
    }
    m_updating = updating;
}

// Covers the entries of all pages, not just the shown one. setChecked does not emit clicked, so
// the entries have to be set here as well as the boxes.
void frmAddLine::tickAll(bool ticked) {
    for (ConnectionEntry& entry : m_entries) entry.ticked = ticked;
    const bool updating = m_updating;
    m_updating = true;
    for (QCheckBox* box : Ch1) box->setChecked(ticked);
    m_updating = updating;
}

// The last item of the list opens a prompt for a width; another item is taken as it stands. A
// context without prompts acts like a cancelled prompt.
void frmAddLine::lineTypeChosen() {
    if (ICm1[2]->currentIndex() != ICm1[2]->count() - 1) {
        m_lineType = ICm1[2]->currentText();
        return;
    }
    // "другая...": a width; cancelled, the type stays what it was.
    const std::optional<QString> width =
        m_context.prompts ? AskLineWidth(*m_context.prompts, m_context.remembered) : std::nullopt;
    if (width) m_lineType = width->trimmed();
    // Replaces the last item's caption in the edit field with the accepted value; without this the
    // field would show the caption as if it were a type.
    ICm1[2]->setEditText(m_lineType);
}

void frmAddLine::lineColorChosen() {
    if (ICm1[3]->currentIndex() != ICm1[3]->count() - 1) {
        m_lineColor = ICm1[3]->currentText();
        return;
    }
    const std::optional<QString> color =
        m_context.prompts ? AskColorNumber(*m_context.prompts, m_lineColor) : std::nullopt;
    if (color) m_lineColor = *color;
    ICm1[3]->setEditText(m_lineColor);
}

// Checks the start, gathers the style, writes the rows and then refreshes what depends on them.
// The ticks stay set afterwards, so a second press adds the same rows again; with chkClear ticked
// it first empties the table, earlier additions included.
void frmAddLine::addConnections() {
    GridModel* lines = m_context.lines;
    if (!lines || !m_context.prompts) return;
    if (cmbStart->currentIndex() < 0) {
        m_context.prompts->warn(QStringLiteral("Не выбрана начальная точка!"));
        return;
    }
    // A type or colour typed into the combos counts as chosen.
    const QString type = ICm1[2]->currentText() == ICm1[2]->itemText(ICm1[2]->count() - 1) ? m_lineType
                                                                                             : ICm1[2]->currentText();
    const QString color = ICm1[3]->currentText() == ICm1[3]->itemText(ICm1[3]->count() - 1) ? m_lineColor
                                                                                              : ICm1[3]->currentText();
    const ConnectionRow row{type, color, chkDlina->isChecked(), txtNote->text()};
    // Drawing is held back while rows are written. It is turned on again before the count is
    // tested, so the path without new rows gets it back too.
    lines->setRedraw(false);
    const int count = AppendConnections(
        *lines, cmbStart->currentText(), m_entries, row, chkClear->isChecked(), m_context.clearLines, [&](int target) {
            // Columns 3 and 4 hold the type and the colour; AppendConnections has filled them by
            // the time this runs.
            if (!m_context.gridUpdating || !m_context.pictures) return;
            PaintStyleCell(lines, target, 3, *m_context.gridUpdating, *m_context.pictures);
            PaintStyleCell(lines, target, 4, *m_context.gridUpdating, *m_context.pictures);
        });
    lines->setRedraw(true);
    if (count == 0) {
        m_context.prompts->warn(QStringLiteral("Не выбрана ни одна конечная точка!"));
        return;
    }
    lines->setCurrentCell(lines->rows() - 1, 1);
    if (m_context.afterAdding) m_context.afterAdding();
    RenumberGridRows(*lines, 2);
    m_context.prompts->inform(QStringLiteral("Добавлено соединений: ") + QString::number(count) + QLatin1Char('.'));
}

// exec blocks until the dialog closes, and the objects behind the context pointers must live that
// long.
void OpenConnectionsDialog(ConnectionsContext context, QWidget* parent) {
    frmAddLine dialog(std::move(context), parent);
    if (dialog.load()) dialog.exec();
}

}  // namespace veredan
