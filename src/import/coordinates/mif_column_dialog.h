#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "import/coordinates/mif_column_form.h"

class QCheckBox;
class QComboBox;

namespace veredan {

// "Параметры импорта из MapInfo": the data columns whose values become point
// designations, contour designations and notes, or contours numbered
// instead. Filled from a request; knows nothing of the files or of MapInfo.
class MifColumnDialog : public QDialog {
    Q_OBJECT

public:
    MifColumnDialog(const MifColumnRequest& request, std::function<void()> openManual, QWidget* parent = nullptr);

    MifColumnForm form() const;

private:
    MifColumnForm m_loaded;
    std::array<QComboBox*, 3> m_lists{};
    QCheckBox* m_numberContours = nullptr;
};

// Shows the dialog modally: the choice on OK, nullopt on Отмена (the caller
// keeps its previous choice).
std::optional<MifColumnChoice> AskMifColumns(const MifColumnRequest& request, std::function<void()> openManual,
                                             QWidget* parent);

}  // namespace veredan
