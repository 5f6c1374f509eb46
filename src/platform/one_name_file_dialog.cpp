#include "platform/one_name_file_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/typed_file_name.h"

namespace veredan {

QStringList OneNameFileDialog::chosenFiles() const {
    return m_typedFile.isEmpty() ? selectedFiles() : QStringList{m_typedFile};
}

QLineEdit* OneNameFileDialog::quotedNameField() const {
    // The desktop's dialog stands in for this one, which Qt then keeps off the screen.
    if (testAttribute(Qt::WA_DontShowOnScreen)) return nullptr;
    if (fileMode() != AnyFile && fileMode() != ExistingFile) return nullptr;
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field && field->text().contains(QLatin1Char('"')) ? field : nullptr;
}

QString OneNameFileDialog::typedPath(const QLineEdit& field) const {
    return typedFilePath(field.text(), directory().absolutePath(), QDir::homePath());
}

void OneNameFileDialog::accept() {
    QLineEdit* field = quotedNameField();
    if (!field) {
        QFileDialog::accept();
        return;
    }
    const QString path = typedPath(*field);
    const QFileInfo file(path);
    if (file.isDir()) {
        setDirectory(path);
        field->clear();
        return;
    }
    // Qt's own words for a plain name, which the program's Qt translation gives in Russian.
    if (acceptMode() == AcceptOpen && !file.exists()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(file.fileName()));
        return;
    }
    if (acceptMode() == AcceptSave && file.exists() && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(), tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    m_typedFile = path;
    QDialog::accept();
}

void OneNameFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    if (m_acceptButton || testAttribute(Qt::WA_DontShowOnScreen)) return;
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!field || !buttons) return;
    m_acceptButton = buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    if (!m_acceptButton) return;
    // Qt sets the button by its own reading of the name as it changes, and
    // again when the folder's listing changes the selection: the typed name
    // has the last word.
    connect(field, &QLineEdit::textChanged, this, [this] { enableForTypedName(); });
    m_acceptButton->installEventFilter(this);
    enableForTypedName();
}

bool OneNameFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_acceptButton && event->type() == QEvent::EnabledChange) enableForTypedName();
    return QFileDialog::eventFilter(watched, event);
}

void OneNameFileDialog::enableForTypedName() {
    const QLineEdit* field = quotedNameField();
    if (!field || !m_acceptButton) return;
    const bool allowed = acceptMode() == AcceptSave || QFileInfo::exists(typedPath(*field));
    if (m_acceptButton->isEnabled() != allowed) m_acceptButton->setEnabled(allowed);
}

}  // namespace veredan
