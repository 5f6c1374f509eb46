#include "shell/window_picker_host.h"

#include "common/path_helpers.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"
#include "shell/main_window.h"

namespace veredan {

StatusSink& WindowPickerHost::status() { return m_window.status(); }

RememberedFolders& WindowPickerHost::folders() { return m_window.rememberedFolders(); }

QString WindowPickerHost::programFolder() const { return m_window.context().programFolder; }

QString WindowPickerHost::documentsFolderName() const { return kDocumentsFolder; }

QString WindowPickerHost::plansFolderName() const { return kPlansFolder; }

QString WindowPickerHost::fieldText(int element) const { return m_pages.fieldText(element).value_or(QString()); }

QString WindowPickerHost::fieldKey(int element) const {
    return m_pages.definition().sFieldKeys.value(fieldIndexOfElement(element));
}

QString WindowPickerHost::badFileNameCharacter(const QString& path) const {
    QString bad;
    CheckFileNameChars(path, bad, true);
    return bad;
}

}  // namespace veredan
