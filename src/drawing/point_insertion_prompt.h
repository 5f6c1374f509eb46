#pragma once

#include <functional>
#include <optional>

#include "drawing/point_insertion_form.h"

class QWidget;

namespace veredan {

class DocumentPointNumbers;
class SettingsStore;

// Asks the user how imported points are to be inserted. Importers call it
// through this interface, so they run headless with a scripted answer.
class PointInsertionOptionsPrompt {
public:
    virtual ~PointInsertionOptionsPrompt() = default;

    // Shows "Параметры вставки" over the kept options. On OK: answers the
    // options of this run and updates `kept` (see ConfirmPointInsertionForm);
    // on Cancel: nullopt, and nothing changes.
    virtual std::optional<PointInsertionOptions> ask(PointInsertionOptions& kept,
                                                     const PointInsertionDialogContext& context = {}) = 0;
};

// The real dialog, modal over the parent. The start number offered comes
// from the plan's drawing tables; "vil" lives in the settings; "Помощь" calls
// openManual.
class QtPointInsertionOptionsPrompt final : public PointInsertionOptionsPrompt {
public:
    QtPointInsertionOptionsPrompt(QWidget* parent, SettingsStore& settings, const DocumentPointNumbers& numbers,
                                  std::function<void()> openManual);

    std::optional<PointInsertionOptions> ask(PointInsertionOptions& kept,
                                             const PointInsertionDialogContext& context = {}) override;

private:
    QWidget* m_parent;
    SettingsStore& m_settings;
    const DocumentPointNumbers& m_numbers;
    std::function<void()> m_openManual;
};

}  // namespace veredan
