#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace veredan {

// One entry of the symbol list: what the list shows and what is inserted.
struct SpecialSymbol {
    QString name;
    QString tag;
};

// The nine symbols in list order: tags such as "<sqrt>" and "<2>" for what a
// keyboard lacks; the plus-minus sign is inserted as itself.
const std::vector<SpecialSymbol>& specialSymbols();

// frmSim, "Вставка символа": the list of symbols (List1), OK, "Отмена" and
// "Помощь". It starts on the symbol chosen last; OK or a double click takes
// the selected entry.
class SymbolDialog final : public QDialog {
    Q_OBJECT
public:
    SymbolDialog(int lastIndex, std::function<void()> openManual, QWidget* parent = nullptr);

    // The index chosen by OK; nothing after Cancel or with no entry selected.
    std::optional<int> chosenIndex() const { return m_chosen; }
    QListWidget* list() const { return m_list; }

    void accept() override;

private:
    QListWidget* m_list;
    std::optional<int> m_chosen;
};

// How a command asks for a symbol: the real dialog in the window, a script in tests.
class SymbolChooser {
public:
    virtual ~SymbolChooser() = default;
    // The chosen index (0 to 8), or nothing when cancelled.
    virtual std::optional<int> chooseSymbol(int lastIndex) = 0;
};

// Shows SymbolDialog modally over the window.
class DialogSymbolChooser final : public SymbolChooser {
public:
    DialogSymbolChooser(QWidget* parent, std::function<void()> openManual)
        : m_parent(parent), m_openManual(std::move(openManual)) {}
    std::optional<int> chooseSymbol(int lastIndex) override;

private:
    QWidget* m_parent;
    std::function<void()> m_openManual;
};

}  // namespace veredan
