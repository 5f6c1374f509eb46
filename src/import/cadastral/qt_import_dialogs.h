#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"
#include "import/cadastral/import_dialogs.h"

class QWidget;

namespace veredan {

class PointInsertionOptionsPrompt;
class Prompts;

// What the Qt forms of the import work with: the window they are modal over,
// the prompts, the insertion-options dialog with the kept options, the
// window's remembered line width and the user manual.
struct ImportDialogLinks {
    QWidget* parent = nullptr;
    Prompts& prompts;
    PointInsertionOptionsPrompt& insertionOptions;
    PointInsertionOptions& keptOptions;
    QString& lineWidth;  // sTxtLineW
    std::function<void()> openManual;
};

// The import's forms as Qt dialogs: "Параметры вставки", "Импорт сведений",
// "Параметры импорта", "Параметры импорта сведений" and "Параметры импорта КПТ". The forms of the
// later importers are not here and answer as cancelled.
class QtImportDialogs final : public ImportDialogs {
public:
    explicit QtImportDialogs(ImportDialogLinks links) : m_links(std::move(links)) {}

    bool showInsertionOptions(const ImportState& state) override;
    bool chooseDefaultStyles(QString& pointSymbol, QString& pointColor, QString& lineStyle,
                             QString& lineColor) override;
    bool chooseParcels(ImportState& state, const ImportHost& host) override;
    bool chooseExchangeFileItems(ImportState& state) override;
    bool chooseCadastralPlanOptions(ImportState& state, const ImportHost& host) override;
    // frmInput in its parcel mode (single_choice_dialog.cpp).
    bool chooseOne(const QString& caption, const std::vector<std::pair<QString, int>>& entries,
                   int& chosenTag) override;

    // The insertion options of the current import's run, once confirmed.
    const std::optional<PointInsertionOptions>& runOptions() const { return m_runOptions; }

private:
    ImportDialogLinks m_links;
    std::optional<PointInsertionOptions> m_runOptions;
};

}  // namespace veredan
