/*
 * Runs a small modal form in which the user picks one tagged entry from a drop-down list. The mode
 * given to the constructor decides which of two lists is shown, filled by addEntry and read by
 * confirm. ChooseOneEntry wraps the whole sequence for the parcel mode: fill, preselect, seed the
 * tag, run, read back. QtImportDialogs::chooseOne passes the import's links to it.
 */
#include "import/cadastral/single_choice_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "import/cadastral/qt_import_dialogs.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

QComboBox* listIn(QGroupBox* frame, const char* name) {
    auto* list = new QComboBox(frame);
    list->setObjectName(QLatin1String(name));
    // A layout built with the frame as its parent installs itself there, and Qt's parent ownership
    // deletes list and layout with the frame.
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(list);
    return list;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so a focused Cancel or Help would take Enter.
    // Switching this off leaves Enter to the OK button, made the default below.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

SingleChoiceDialog::SingleChoiceDialog(int mode, Prompts& prompts, std::function<void()> help, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_prompts(prompts), m_help(std::move(help)) {
    setObjectName(QStringLiteral("frmInput"));
    setModal(true);

    m_listFrame = new QGroupBox(this);
    m_listFrame->setObjectName(QStringLiteral("Frame1"));
    m_parcels = listIn(m_listFrame, "Cm1");
    m_valueFrame = new QGroupBox(this);
    m_valueFrame->setObjectName(QStringLiteral("Frm2"));
    m_values = listIn(m_valueFrame, "Est");

    m_ok = button(this, "bPrint", QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = button(this, "bCancel", QStringLiteral("Отмена"));
    m_helpButton = button(this, "Комманда2", QStringLiteral("Помощь"));
    connect(m_ok, &QPushButton::clicked, this, &SingleChoiceDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a help callback the button does
        // nothing.
        if (m_help) m_help();
    });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_ok, m_cancel, m_helpButton}) buttons->addWidget(b, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listFrame);
    layout->addWidget(m_valueFrame);
    layout->addLayout(buttons);

    const bool parcelMode = mode == kParcelMode;
    if (parcelMode) m_listFrame->setTitle(QStringLiteral("Выберите участок:"));
    // Both frames exist in every mode and one is merely hidden, so m_parcels and m_values are
    // valid pointers whatever the mode.
    m_listFrame->setVisible(parcelMode);
    m_valueFrame->setVisible(!parcelMode);
    setMinimumWidth(360);
}

QComboBox* SingleChoiceDialog::list() const { return m_mode == kParcelMode ? m_parcels : m_values; }

void SingleChoiceDialog::addEntry(const QString& text, int tag) { list()->addItem(text, tag); }

void SingleChoiceDialog::confirm() {
    if (m_mode == kParcelMode) {
        // Without a current entry m_itemTag keeps the value from setItemTag, and OK still closes
        // the dialog.
        if (m_parcels->currentIndex() >= 0) m_itemTag = m_parcels->currentData().toInt();
    } else if (m_mode == 2 || m_mode == 3 || m_mode == 5) {
        if (m_values->currentIndex() < 0) {
            m_prompts.warn(QStringLiteral("Выберите значение из списка!"));
            m_values->setFocus();
            // Leaving before accept() keeps the dialog open for another try.
            return;
        }
        m_chosenTag = m_values->currentData().toInt();
        m_chosenTagText = QString::number(m_chosenTag);
        m_chosenText = m_values->currentText();
    }
    // A mode outside 1, 2, 3 and 5 arrives here with no result stored.
    accept();
}

bool ChooseOneEntry(QWidget* parent, Prompts& prompts, std::function<void()> help, const QString& caption,
                    const std::vector<std::pair<QString, int>>& entries, int& tag) {
    SingleChoiceDialog dialog(SingleChoiceDialog::kParcelMode, prompts, std::move(help), parent);
    for (const auto& [text, entryTag] : entries) dialog.addEntry(text, entryTag);
    // An empty list has no row 0 to select; -1 means no current entry.
    dialog.list()->setCurrentIndex(entries.empty() ? -1 : 0);
    dialog.setWindowTitle(caption);
    // Seeded before exec() so that OK on an empty list hands the caller's own tag back. With
    // entries tagged 7 and 9, OK on the second returns 9.
    dialog.setItemTag(tag);
    if (dialog.exec() != QDialog::Accepted) return false;
    tag = dialog.itemTag();
    return true;
}

bool QtImportDialogs::chooseOne(const QString& caption, const std::vector<std::pair<QString, int>>& entries,
                                int& chosenTag) {
    // chosenTag is input as well as output: its value on entry is what remains when nothing is
    // picked.
    return ChooseOneEntry(m_links.parent, m_links.prompts, m_links.openManual, caption, entries, chosenTag);
}

}  // namespace veredan
