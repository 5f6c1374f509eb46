#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "drawing/point_insertion_form.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace veredan {

// The modal dialog "Параметры вставки": shows a PointInsertionForm and gives
// back what the user set. OK accepts, "Отмена" rejects, "Помощь" calls
// openManual and leaves the dialog open.
class PointInsertionDialog : public QDialog {
    Q_OBJECT

public:
    PointInsertionDialog(const PointInsertionForm& form, std::function<void()> openManual,
                         QWidget* parent = nullptr);

    PointInsertionForm form() const;

private:
    QWidget* buildNumberingGroup();
    QWidget* buildPrefixGroup();
    QWidget* buildOrderGroup();
    QWidget* buildRowsGroup();
    QWidget* buildColumnGroup();
    void showForm(const PointInsertionForm& form);

    PointInsertionForm m_loaded;
    std::function<void()> m_openManual;
    std::array<QRadioButton*, 3> m_numbering{};
    QLineEdit* m_startNumber = nullptr;
    QCheckBox* m_oneNumber = nullptr;
    std::array<QRadioButton*, 3> m_prefix{};
    QCheckBox* m_startNorthWest = nullptr;
    QCheckBox* m_clockwise = nullptr;
    QCheckBox* m_swapXY = nullptr;
    QRadioButton* m_fromCurrentRow = nullptr;
    QRadioButton* m_appendRows = nullptr;
    QCheckBox* m_blankRow = nullptr;
    QGroupBox* m_columnGroup = nullptr;
    QRadioButton* m_refinedColumns = nullptr;
    QRadioButton* m_characteristicColumns = nullptr;
    QCheckBox* m_skipVertexPoints = nullptr;
};

}  // namespace veredan
