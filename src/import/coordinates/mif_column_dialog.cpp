/*
 * Shows three column lists and a contour numbering box, and turns the user's answer into a column
 * choice. The rules live in the form functions: the constructor loads a form from the request and
 * paints it, form() reads the widgets back into a copy, and AskMifColumns confirms that copy after
 * OK.
 */
#include "import/coordinates/mif_column_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog_buttons.h"

namespace veredan {

MifColumnDialog::MifColumnDialog(const MifColumnRequest& request, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_loaded(LoadMifColumnForm(request)) {
    setObjectName(QStringLiteral("frmMIF"));
    setWindowTitle(QStringLiteral("Параметры импорта из MapInfo"));
    setModal(true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    const std::array<QString, 3> labels{QStringLiteral("Вставить обозначения точек из столбца:"),
                                        QStringLiteral("Вставить обозначения контуров из столбца:"),
                                        QStringLiteral("Вставить примечания из столбца:")};
    const std::array<int, 3> chosen{m_loaded.pointEntry, m_loaded.contourEntry, m_loaded.noteEntry};
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        frameLayout->addWidget(new QLabel(labels[i], frame));
        m_lists[i] = new QComboBox(frame);
        // The widgets share one order throughout: 0 points, 1 contours, 2 notes.
        m_lists[i]->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
        m_lists[i]->addItems(m_loaded.entries);
        m_lists[i]->setMaxVisibleItems(20);
        // The index is set after the items are added, because a combo box selects its first item
        // when it is filled. Here -1 must survive as "nothing chosen".
        m_lists[i]->setCurrentIndex(chosen[i]);
        frameLayout->addWidget(m_lists[i]);
        if (i == 1) {
            m_numberContours = new QCheckBox(QStringLiteral("Автоматически нумеровать контуры"), frame);
            m_numberContours->setObjectName(QStringLiteral("Check1"));
            frameLayout->addWidget(m_numberContours);
        }
    }
    // Set before the signal is connected, so the handler does not run during loading; the enabled
    // states are therefore applied by hand below.
    m_numberContours->setChecked(m_loaded.numberContours);
    m_lists[1]->setEnabled(m_loaded.contourEnabled);
    m_lists[2]->setEnabled(m_loaded.noteEnabled);
    connect(m_numberContours, &QCheckBox::toggled, this, [this](bool ticked) {
        // A throwaway form carries the tick through the shared rule, and just the resulting
        // enabled state is used.
        MifColumnForm state;
        SetMifNumberContours(state, ticked);
        m_lists[1]->setEnabled(state.contourEnabled);
    });

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("Комманда2"), std::move(openManual));
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(dialogButtonRow(buttons));
}

MifColumnForm MifColumnDialog::form() const {
    // Starting from the loaded form keeps the entries and the positions flag, which no widget
    // holds and confirming needs.
    MifColumnForm form = m_loaded;
    form.pointEntry = m_lists[0]->currentIndex();
    form.contourEntry = m_lists[1]->currentIndex();
    form.noteEntry = m_lists[2]->currentIndex();
    SetMifNumberContours(form, m_numberContours->isChecked());
    return form;
}

std::optional<MifColumnChoice> AskMifColumns(const MifColumnRequest& request, std::function<void()> openManual,
                                             QWidget* parent) {
    MifColumnDialog dialog(request, std::move(openManual), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ConfirmMifColumnForm(dialog.form());
}

}  // namespace veredan
