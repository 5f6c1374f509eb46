/*
 * Builds a fixed-size check-list dialog in code from a layout given in twips. The constructor
 * creates a check box for each caption up front, and paging only hides, moves and shows them, so
 * ticks survive a page change and ticks() also covers items that are not on the current page.
 * page() changes m_firstColumn and layoutItems() then places the items again. The widths are set
 * once, because the number of items does not change after construction.
 */
#include "output/printing/check_list_dialog.h"

#include "output/printing/print_selection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace veredan {
namespace {

// Integer division drops the remainder, so sums are made in twips and converted last.
int px(int twips) { return twips / 15; }

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                    int height) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(px(left), px(top), px(width), px(height));
    // Qt makes a dialog's push buttons auto-default, so Enter would press the focused one. Turned
    // off here, Enter goes to OK, which the constructor makes the default.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CheckListDialog::CheckListDialog(const CheckListLayout& layout, const QStringList& captions,
                                 const std::vector<bool>& ticks, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_layout(layout) {
    setObjectName(layout.objectName);
    setWindowTitle(QStringLiteral("Печатная форма"));
    m_frame = new QGroupBox(layout.frameCaption, this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setGeometry(px(120), px(120), px(layout.narrowFrameWidth), px(5775));
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* item = new QCheckBox(captions[i], m_frame);
        item->setObjectName(QStringLiteral("Ch1_%1").arg(i));
        // When ticks is shorter than captions, the remaining items start unticked; the size test
        // has to come before the index.
        item->setChecked(size_t(i) < ticks.size() && ticks[size_t(i)]);
        item->resize(px(layout.itemWidth), px(375));
        item->hide();
        m_items.push_back(item);
    }
    auto* previous = button(this, QStringLiteral("Cmd1_0"), QStringLiteral("<"), 120, 6000, 375, 375);
    auto* tickAll = button(this, QStringLiteral("Отметить_1"), QStringLiteral("+"), 600, 6000, 375, 375);
    auto* clearAll = button(this, QStringLiteral("Отметить_0"), QStringLiteral("--"), 1080, 6000, 375, 375);
    m_next = button(this, QStringLiteral("Cmd1_1"), QStringLiteral(">"), 2760, 6000, 375, 375);
    tickAll->setToolTip(QStringLiteral("Отметить все"));
    clearAll->setToolTip(QStringLiteral("Отметить все"));
    auto* ok = button(this, QStringLiteral("OKButton"), QStringLiteral("OK"), 120, 6480, 1160, 315);
    auto* cancel = button(this, QStringLiteral("CancelButton"), QStringLiteral("Отмена"), 1385, 6480, 1160, 315);
    auto* help = button(this, QStringLiteral("Комманда2"), QStringLiteral("Помощь"), 2705, 6480, 1160, 315);
    ok->setDefault(true);
    m_option = new QCheckBox(layout.optionCaption, this);
    m_option->setObjectName(QStringLiteral("Check1"));
    m_option->setGeometry(px(120), px(6480), px(3495), px(255));
    m_option->setChecked(layout.optionTicked);
    // Without a caption the box is hidden but still exists, so optionTicked() then answers
    // layout.optionTicked.
    m_option->setVisible(!layout.optionCaption.isEmpty());
    // The option takes the buttons' row at 6480. They move to 6835 and end at 7150, while the
    // window grows from 6840 to 7205.
    if (!layout.optionCaption.isEmpty()) {
        // The buttons go under the option and the window grows by a button.
        const int top = 6480 + 100 + 255;
        ok->move(px(120), px(top));
        cancel->move(px(1385), px(top));
        help->move(px(2705), px(top));
        m_windowHeight += 315 + 50;
    }

    connect(previous, &QPushButton::clicked, this, [this] { page(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { page(1); });
    connect(tickAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* item : m_items) item->setChecked(true);
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* item : m_items) item->setChecked(false);
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [openManual] {
        if (openManual) openManual();
    });
    // Needs the items and the final m_windowHeight, so it comes after the option block.
    applyWidths();
    layoutItems();
}

bool CheckListDialog::optionTicked() const { return m_option->isChecked(); }

std::vector<bool> CheckListDialog::ticks() const {
    std::vector<bool> out;
    out.reserve(m_items.size());
    for (const QCheckBox* item : m_items) out.push_back(item->isChecked());
    return out;
}

void CheckListDialog::page(int step) {
    m_firstColumn = pagedFirstColumn(int(m_items.size()), m_firstColumn, step);
    layoutItems();
}

void CheckListDialog::layoutItems() {
    // The places cover just the current page, so items of the page left behind must be hidden
    // first.
    for (QCheckBox* item : m_items) item->hide();
    for (const PlacedItem& place : pagedItemPlaces(int(m_items.size()), m_firstColumn, m_layout.secondColumnLeft)) {
        QCheckBox* item = m_items[size_t(place.index)];
        item->move(px(place.left), px(place.top));
        item->show();
    }
}

void CheckListDialog::applyWidths() {
    // A full first column already counts as wide: 14 items are narrow, 15 are wide.
    const bool wide = m_items.size() >= size_t(kItemsPerColumn);
    const int frameWidth = wide ? m_layout.wideFrameWidth : m_layout.narrowFrameWidth;
    m_frame->resize(px(frameWidth), m_frame->height());
    setFixedSize(px(wide ? m_layout.wideWindowWidth : m_layout.narrowWindowWidth), px(m_windowHeight));
    // Keeps the right edge of ">" on that of the frame: narrow, 120 + 3735 - 375 = 3480, and the
    // button ends at 3855 like the frame.
    m_next->move(px(120 + frameWidth - 375), m_next->y());
}

}  // namespace veredan
