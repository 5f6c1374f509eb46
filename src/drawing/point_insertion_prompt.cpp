/*
 * Turns the kept options into a form, shows it modally, and turns the form back into options only
 * when the dialog was accepted.
 */
#include "drawing/point_insertion_prompt.h"

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_dialog.h"

namespace veredan {

QtPointInsertionOptionsPrompt::QtPointInsertionOptionsPrompt(QWidget* parent, SettingsStore& settings,
                                                             const DocumentPointNumbers& numbers,
                                                             std::function<void()> openManual)
    : m_parent(parent), m_settings(settings), m_numbers(numbers), m_openManual(std::move(openManual)) {}

std::optional<PointInsertionOptions> QtPointInsertionOptionsPrompt::ask(PointInsertionOptions& kept,
                                                                        const PointInsertionDialogContext& context) {
    // The free number is asked for at each call, so the offer follows the drawing tables as they
    // are now.
    const PointInsertionForm form =
        LoadPointInsertionForm(kept, m_numbers.nextFreePointNumber(), m_settings, context);
    PointInsertionDialog dialog(form, m_openManual, m_parent);
    // Leaving before ConfirmPointInsertionForm is what keeps a cancelled dialog without effect.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ConfirmPointInsertionForm(dialog.form(), kept, m_settings, context);
}

}  // namespace veredan
