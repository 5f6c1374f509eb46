#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "import/cadastral/parcel_choice_model.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace veredan {

class Prompts;

// The modal dialog "Параметры импорта" over a ParcelChoiceModel. Only the 30
// visible slots of the list are check boxes; scrolling shows other items in
// them. OK writes the model's results into the state (a refused section
// count keeps the dialog open), Отмена writes nothing.
class ParcelChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ParcelChoiceDialog(ImportState& state, int tabCount, bool multiCopyTarget, Prompts& prompts,
                       std::function<void()> openManual, QWidget* parent = nullptr);

    const ParcelChoiceModel& model() const { return m_model; }
    ParcelChoiceModel& model() { return m_model; }
    // The check box of a visible slot (0..29).
    QCheckBox* slotBox(int slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    // Shows the model again after it was changed from outside.
    void refresh();

private:
    void build();
    void place();
    void showList();
    void confirm();
    int px(int twips) const;

    ImportState& m_state;
    ParcelChoiceModel m_model;
    Prompts& m_prompts;
    std::function<void()> m_openManual;
    double m_dpi = 96.0;
    QGroupBox* m_listFrame = nullptr;
    std::array<QCheckBox*, ParcelChoiceModel::kVisibleSlots> m_slots{};
    QPushButton* m_back = nullptr;
    QPushButton* m_on = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_uncheckAll = nullptr;
    QGroupBox* m_optionsFrame = nullptr;
    std::array<QRadioButton*, 3> m_partsModes{};
    QCheckBox* m_separateTabs = nullptr;
    QCheckBox* m_coordinates = nullptr;
    QLabel* m_mainLabel = nullptr;
    QComboBox* m_mainParcel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

}  // namespace veredan
