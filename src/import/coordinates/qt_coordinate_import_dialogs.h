/*
 * Declares the Qt side of the import's question interface: the import talks to
 * CoordinateImportDialogs, and this class keeps what its forms need between the calls.
 */
#pragma once

#include <functional>

#include "import/coordinates/coordinate_import_dialogs.h"

class QWidget;

namespace veredan {

class DocumentPointNumbers;
class Prompts;
class SettingsStore;

// The real forms of the coordinate import, modal over the main window.
class QtCoordinateImportDialogs final : public CoordinateImportDialogs {
public:
    QtCoordinateImportDialogs(QWidget* parent, SettingsStore& settings, const DocumentPointNumbers& numbers,
                              Prompts& prompts, QString& lineWidth, std::function<void()> openManual);

    std::optional<PointInsertionOptions> insertionOptions(PointInsertionOptions& kept) override;
    bool chooseStyles(NewPointStyles& styles) override;
    std::optional<TextImportSettings> textImportSettings(bool namesFromFile,
                                                         const TextFileLayoutHint& fileHint) override;
    std::optional<MifColumnChoice> mifColumns(const MifColumnRequest& request) override;

private:
    QWidget* m_parent;
    // Settings, point numbers, prompts and line width are held by reference and belong to the
    // caller, so they must outlive this object; the manual opener is its own copy.
    SettingsStore& m_settings;
    const DocumentPointNumbers& m_numbers;
    Prompts& m_prompts;
    QString& m_lineWidth;
    std::function<void()> m_openManual;
};

}  // namespace veredan
