#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

class QAbstractButton;
class QLineEdit;

namespace veredan {

// A file dialog in which a name typed in the name field is one name. Qt's own
// dialog (the one shown where the desktop offers none) reads quoted text as a
// list of names and keeps only the parts inside the quotes, so
// `ООО "Берёзка" план.vrd` would stand for "Берёзка". When one file is to be
// chosen, this dialog takes quoted text whole instead (typedFilePath): it
// enables its button, enters a folder, tells a missing file and asks before
// replacing one with Qt's own words, as Qt's dialog does for a plain name.
// Several files chosen at once keep Qt's list, which the dialog itself writes
// in quotes; a dialog of the desktop reads its names itself and is left alone.
// No Q_OBJECT: the class keeps QFileDialog's meta-object, so Qt still offers
// the desktop's dialog where there is one.
class OneNameFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The files chosen, full paths, once the dialog was accepted.
    QStringList chosenFiles() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt's own name field while it holds quoted text to be read as one name;
    // null otherwise (a plain name, several files, the desktop's dialog).
    QLineEdit* quotedNameField() const;
    QString typedPath(const QLineEdit& field) const;
    // The accept button enabled as the typed name allows: an existing file or
    // folder to open, any name to save.
    void enableForTypedName();

    QPointer<QAbstractButton> m_acceptButton;
    QString m_typedFile;  // the quoted name accepted, as a path
};

}  // namespace veredan
