#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "import/cadastral/exchange_choice_model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace veredan {

// The modal dialog "Параметры импорта сведений" over an ExchangeChoiceModel:
// territorial zones on the left, parcels under one tab per cadastral zone on
// the right, each list shown fourteen check boxes at a time. OK writes the
// choice into the state; Отмена writes nothing.
class ExchangeChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ExchangeChoiceDialog(ImportState& state, std::function<void()> openManual, QWidget* parent = nullptr);

    ExchangeChoiceModel& model() { return m_model; }
    QCheckBox* zoneSlot(int slot) const { return m_zoneSlots[static_cast<std::size_t>(slot)]; }
    QCheckBox* parcelSlot(int slot) const { return m_parcelSlots[static_cast<std::size_t>(slot)]; }
    QTabBar* tabs() const { return m_tabs; }
    // Shows the model again after it was changed from outside.
    void refresh();

private:
    using Slots = std::array<QCheckBox*, CheckBoxPaging::kSlotsPerPage>;
    void build();
    Slots makeSlots(QGroupBox* frame, const QString& name, bool zones);
    QPushButton* makeButton(const QString& name, const QString& text, int left, int top);
    int px(int twips) const;

    ImportState& m_state;
    ExchangeChoiceModel m_model;
    std::function<void()> m_openManual;
    double m_dpi = 96.0;
    QCheckBox* m_importAll = nullptr;
    QGroupBox* m_zoneFrame = nullptr;
    QGroupBox* m_parcelFrame = nullptr;
    QLabel* m_noZones = nullptr;
    QLabel* m_noParcels = nullptr;
    QTabBar* m_tabs = nullptr;
    Slots m_zoneSlots{};
    Slots m_parcelSlots{};
    std::array<QPushButton*, 2> m_zonePaging{};
    std::array<QPushButton*, 2> m_zoneMarks{};
    std::array<QPushButton*, 2> m_parcelPaging{};
    std::array<QPushButton*, 2> m_parcelMarks{};
};

}  // namespace veredan
