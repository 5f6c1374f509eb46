/*
 * Answers the questions of a coordinate import by putting up forms: point insertion options,
 * default styles, the layout of a text file and the columns of a MIF file. The methods do not
 * depend on each other; they share what was taken at construction and give the same parent window
 * and manual opener to whatever they show.
 */
#include "import/coordinates/qt_coordinate_import_dialogs.h"

#include "drawing/default_styles_dialog.h"
#include "drawing/point_insertion_prompt.h"
#include "import/coordinates/mif_column_dialog.h"
#include "import/coordinates/text_import_dialog.h"

namespace veredan {

QtCoordinateImportDialogs::QtCoordinateImportDialogs(QWidget* parent, SettingsStore& settings,
                                                     const DocumentPointNumbers& numbers, Prompts& prompts,
                                                     QString& lineWidth, std::function<void()> openManual)
    : m_parent(parent), m_settings(settings), m_numbers(numbers), m_prompts(prompts), m_lineWidth(lineWidth),
      m_openManual(std::move(openManual)) {}

std::optional<PointInsertionOptions> QtCoordinateImportDialogs::insertionOptions(PointInsertionOptions& kept) {
    // m_openManual is passed on without a move, so that the next question can still offer it.
    QtPointInsertionOptionsPrompt prompt(m_parent, m_settings, m_numbers, m_openManual);
    return prompt.ask(kept);
}

bool QtCoordinateImportDialogs::chooseStyles(NewPointStyles& styles) {
    return ChooseDefaultStyles(styles, m_lineWidth, m_prompts, m_openManual, m_parent);
}

std::optional<TextImportSettings> QtCoordinateImportDialogs::textImportSettings(bool namesFromFile,
                                                                               const TextFileLayoutHint& fileHint) {
    TextImportDialog dialog(m_settings, namesFromFile, m_prompts, m_openManual, m_parent, fileHint);
    // confirmed() is filled by the dialog's accept(), so it is read after Accepted, and a cancel
    // gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.confirmed();
}

std::optional<MifColumnChoice> QtCoordinateImportDialogs::mifColumns(const MifColumnRequest& request) {
    return AskMifColumns(request, m_openManual, m_parent);
}

}  // namespace veredan
