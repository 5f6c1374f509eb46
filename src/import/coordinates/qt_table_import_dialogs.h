/*
 * Keeps the parent window, prompts, status line and manual opener that a table import dialog is
 * built with, so the import itself needs only TableImportDialogs.
 */
#pragma once

#include <functional>

#include "import/coordinates/table_coordinate_import.h"

class QWidget;

namespace veredan {

// The table import dialog shown modally over the main window.
class QtTableImportDialogs final : public TableImportDialogs {
public:
    QtTableImportDialogs(QWidget* parent, Prompts& prompts, StatusSink& status, std::function<void()> openManual)
        : m_parent(parent), m_prompts(prompts), m_status(status), m_openManual(std::move(openManual)) {}

    std::optional<TableImportSettings> tableLayout(TableImportLayout layout, const TableImportSettings& kept) override;
    std::optional<int> chooseParcel(const QStringList& captions) override;

private:
    QWidget* m_parent;
    // Prompts and status sink are borrowed and must outlive this object.
    Prompts& m_prompts;
    StatusSink& m_status;
    std::function<void()> m_openManual;
};

}  // namespace veredan
