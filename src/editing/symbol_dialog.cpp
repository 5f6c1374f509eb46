/*
 * Shows a modal list of special symbols and answers with an index into specialSymbols().
 * DialogSymbolChooser builds a new SymbolDialog for each question, and the dialog fills its rows
 * from that same table, so a list row, the chosen index and a table position are one number.
 */
#include "editing/symbol_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace veredan {

const std::vector<SpecialSymbol>& specialSymbols() {
    // Built on the first call and shared afterwards. The order matters: callers keep the index as
    // the last choice and use it to look up the tag.
    static const std::vector<SpecialSymbol> symbols{
        {QStringLiteral("Корень"), QStringLiteral("<sqrt>")},   {QStringLiteral("Дельта"), QStringLiteral("<delta>")},
        {QStringLiteral("Плюс-минус"), QStringLiteral("±")},    {QStringLiteral("Квадрат"), QStringLiteral("<2>")},
        {QStringLiteral("Альфа"), QStringLiteral("<alpha>")},   {QStringLiteral("Бета"), QStringLiteral("<beta>")},
        {QStringLiteral("Ро"), QStringLiteral("<rho>")},        {QStringLiteral("Сигма"), QStringLiteral("<sigma>")},
        {QStringLiteral("Пи"), QStringLiteral("<pi>")},
    };
    return symbols;
}

SymbolDialog::SymbolDialog(int lastIndex, std::function<void()> openManual, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmSim"));
    setWindowTitle(QStringLiteral("Вставка символа"));
    m_list->setObjectName(QStringLiteral("List1"));
    for (const SpecialSymbol& symbol : specialSymbols()) m_list->addItem(symbol.name);
    // An index outside the list, such as -1, is ignored and preselects nothing.
    if (lastIndex >= 0 && lastIndex < m_list->count()) m_list->setCurrentRow(lastIndex);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SymbolDialog::accept);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // The help role neither accepts nor rejects, so the dialog stays open while the manual is
    // shown.
    QPushButton* help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("Комманда2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SymbolDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SymbolDialog::reject);
    connect(help, &QPushButton::clicked, this, [openManual = std::move(openManual)] {
        if (openManual) openManual();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    m_list->setFocus();
}

void SymbolDialog::accept() {
    // In Qt a current item need not be selected, so the current row counts only when it is also
    // highlighted.
    const int row = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
    m_chosen = row >= 0 ? std::optional<int>(row) : std::nullopt;
    // No entry selected closes the dialog as OK does, but chooses nothing.
    if (!m_chosen) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

std::optional<int> DialogSymbolChooser::chooseSymbol(int lastIndex) {
    // The callback is copied into the dialog, so the chooser can ask again.
    SymbolDialog dialog(lastIndex, m_openManual, m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosenIndex();
}

}  // namespace veredan
