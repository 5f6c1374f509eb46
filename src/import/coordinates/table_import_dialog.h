#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "import/coordinates/table_import_form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace veredan {

class Prompts;
class StatusSink;

// The table import dialog ("frmEx"): the columns and rows of a word-processor
// table or a spreadsheet, or the parcel of an object file. Letter boxes take
// only Latin letters (upper-cased) and number boxes only digits; any other
// typed character is refused with a beep and a hint in the status bar. OK runs
// the form's tests and stays open with the message of the first that fails;
// Esc is Отмена.
class TableImportDialog : public QDialog {
    Q_OBJECT

public:
    // The table layouts, showing the kept settings.
    TableImportDialog(TableImportLayout layout, const TableImportSettings& kept, Prompts& prompts, StatusSink& status,
                      std::function<void()> openManual, QWidget* parent = nullptr);
    // The parcel choice, the first caption selected.
    TableImportDialog(const QStringList& parcelCaptions, Prompts& prompts, StatusSink& status,
                      std::function<void()> openManual, QWidget* parent = nullptr);

    TableImportForm form() const;
    // After OK: the settings confirmed (table layouts).
    const std::optional<TableImportSettings>& confirmed() const { return m_confirmed; }
    // After OK: the chosen parcel's index, -1 when no entry is selected.
    int chosenParcel() const { return m_chosenParcel; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons(std::function<void()> openManual, QWidget* column);
    void refuseKey(const QString& hint);

    Prompts& m_prompts;
    StatusSink& m_status;
    bool m_parcelChoice = false;
    bool m_parcelTyped = false;
    TableImportForm m_loaded;
    TableImportSettings m_kept;
    std::optional<TableImportSettings> m_confirmed;
    int m_chosenParcel = -1;
    std::array<QComboBox*, 3> m_letters{};
    std::array<QLineEdit*, 3> m_numbers{};
    std::array<QLineEdit*, 2> m_rows{};
    std::array<QRadioButton*, 2> m_toEnd{};
    QComboBox* m_parcels = nullptr;
};

}  // namespace veredan
