#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace veredan {

// The geometry of a paged check-list dialog, in twips (15 to a pixel).
struct CheckListLayout {
    QString objectName;
    QString frameCaption;
    int itemWidth = 2295;
    int secondColumnLeft = 2880;
    int narrowFrameWidth = 3735;  // fewer than 15 items
    int narrowWindowWidth = 4050;
    int wideFrameWidth = 5310;    // 15 items or more
    int wideWindowWidth = 5640;
    // The sheets mode's "Печатать пустые листы" under the list; empty: none.
    QString optionCaption;
    bool optionTicked = false;
};

// The modal check list of the print selection and of the join: two columns of
// 15 items paged by "<" and ">", "+" and "--" (un)tick every item, "Помощь"
// opens the user manual. Its outcome is read from ticks() once it was
// accepted; the close box counts as Отмена.
class CheckListDialog : public QDialog {
public:
    CheckListDialog(const CheckListLayout& layout, const QStringList& captions, const std::vector<bool>& ticks,
                    std::function<void()> openManual, QWidget* parent = nullptr);

    std::vector<bool> ticks() const;
    bool optionTicked() const;
    int firstColumn() const { return m_firstColumn; }
    void page(int step);

private:
    void layoutItems();
    void applyWidths();

    CheckListLayout m_layout;
    QGroupBox* m_frame = nullptr;
    std::vector<QCheckBox*> m_items;
    QPushButton* m_next = nullptr;
    QCheckBox* m_option = nullptr;
    int m_windowHeight = 6840;
    int m_firstColumn = 0;
};

}  // namespace veredan
