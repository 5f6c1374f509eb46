#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "import/coordinates/text_import_form.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace veredan {

class Prompts;
class SettingsStore;

// "Параметры импорта": the delimiter and columns of a delimited text file of
// points. OK stores the layout in the settings; a missing X or Y column is
// reported and the dialog stays open.
class TextImportDialog : public QDialog {
    Q_OBJECT

public:
    TextImportDialog(SettingsStore& settings, bool namesFromFile, Prompts& prompts, std::function<void()> openManual,
                     QWidget* parent = nullptr, const TextFileLayoutHint& fileHint = {});

    // The layout confirmed by OK; nullopt before OK.
    const std::optional<TextImportSettings>& confirmed() const { return m_confirmed; }
    TextImportForm form() const;

    void accept() override;

private:
    void applyRules();

    SettingsStore& m_settings;
    Prompts& m_prompts;
    TextImportForm m_loaded;
    std::optional<TextImportSettings> m_confirmed;
    std::array<QRadioButton*, 3> m_delimiters{};
    QLineEdit* m_symbol = nullptr;
    QCheckBox* m_trimLeading = nullptr;
    QCheckBox* m_collapse = nullptr;
    QCheckBox* m_nameColumn = nullptr;
    std::array<QSpinBox*, 3> m_columns{};
};

}  // namespace veredan
