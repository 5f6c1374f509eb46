#pragma once

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace veredan {

class Prompts;

// The small modal dialog "frmInput": one entry of a drop-down list, each
// entry a text with a whole-number tag. Mode 1 is the parcel choice (list
// "Cm1" in a frame captioned "Выберите участок:"); modes 2, 3 and 5 choose
// from the list "Est" and refuse an OK without a chosen entry with
// "Выберите значение из списка!". "Помощь" calls help and leaves the dialog
// open. Results are read after the dialog closed with OK.
class SingleChoiceDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kParcelMode = 1;

    SingleChoiceDialog(int mode, Prompts& prompts, std::function<void()> help, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    // The list of the mode: Cm1 in mode 1, Est in the other modes.
    QComboBox* list() const;
    void addEntry(const QString& text, int tag);

    // Mode 1: the chosen entry's tag; the value given before when OK found
    // no chosen entry.
    int itemTag() const { return m_itemTag; }
    void setItemTag(int tag) { m_itemTag = tag; }
    // Modes 2, 3 and 5: the chosen entry's tag, the tag as text and the entry's text.
    int chosenTag() const { return m_chosenTag; }
    QString chosenTagText() const { return m_chosenTagText; }
    QString chosenText() const { return m_chosenText; }

private:
    void confirm();

    int m_mode;
    Prompts& m_prompts;
    std::function<void()> m_help;
    QGroupBox* m_listFrame = nullptr;
    QComboBox* m_parcels = nullptr;  // Cm1
    QGroupBox* m_valueFrame = nullptr;
    QComboBox* m_values = nullptr;    // Est
    QPushButton* m_ok = nullptr;      // bPrint
    QPushButton* m_cancel = nullptr;  // bCancel
    QPushButton* m_helpButton = nullptr;
    int m_itemTag = 0;
    int m_chosenTag = 0;
    QString m_chosenTagText;
    QString m_chosenText;
};

// Shows the dialog in its parcel mode with the entries, the first one chosen,
// and the caption; answers true for OK, with the chosen entry's tag in tag
// (left as it was when no entry was chosen or the dialog was cancelled).
bool ChooseOneEntry(QWidget* parent, Prompts& prompts, std::function<void()> help, const QString& caption,
                    const std::vector<std::pair<QString, int>>& entries, int& tag);

}  // namespace veredan
