#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "import/cadastral/plan_options_model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace veredan {

class Prompts;

// The modal dialog "Параметры импорта КПТ" over a PlanOptionsModel: the
// block-boundary box on top, the subject bounds on the left and the zones on
// the right, each list shown fourteen check boxes at a time. OK writes the
// choice into the state and closes unless the main window's tabs are at
// their limit; Отмена writes nothing.
class PlanOptionsDialog : public QDialog {
    Q_OBJECT

public:
    PlanOptionsDialog(ImportState& state, int tabCount, Prompts& prompts, std::function<void()> openManual,
                      QWidget* parent = nullptr);

    PlanOptionsModel& model() { return m_model; }
    QCheckBox* blockBoundary() const { return m_block; }
    QCheckBox* slot(PlanOptionsModel::List list, int slot) const {
        return m_lists[list].boxes[static_cast<std::size_t>(slot)];
    }
    // Shows the model again after it was changed from outside.
    void refresh();

private:
    struct ListWidgets {
        QGroupBox* frame = nullptr;
        QLabel* noData = nullptr;
        std::array<QCheckBox*, CheckBoxPaging::kSlotsPerPage> boxes{};
        std::array<QPushButton*, 2> paging{};
        std::array<QPushButton*, 2> marks{};
    };
    void buildList(PlanOptionsModel::List list, const QString& caption, int left);
    QPushButton* makeButton(const QString& name, const QString& text, int left, int top);
    void confirm();
    int px(int twips) const;

    ImportState& m_state;
    PlanOptionsModel m_model;
    int m_tabCount;
    Prompts& m_prompts;
    std::function<void()> m_openManual;
    double m_dpi = 96.0;
    QCheckBox* m_block = nullptr;
    std::array<ListWidgets, 2> m_lists{};
};

}  // namespace veredan
