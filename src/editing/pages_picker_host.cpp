/*
 * Answers the file pickers from the window's pages and the fixed folder names, with an empty
 * string where a field has no text.
 */
#include "editing/pages_picker_host.h"

#include "common/path_helpers.h"
#include "common/program_names.h"
#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/element_numbers.h"

namespace veredan {

StatusSink& PagesPickerHost::status() { return m_pages.status(); }

QString PagesPickerHost::documentsFolderName() const { return kDocumentsFolder; }

QString PagesPickerHost::plansFolderName() const { return kPlansFolder; }

QString PagesPickerHost::fieldText(int element) const { return m_pages.fieldText(element).value_or(QString()); }

QString PagesPickerHost::fieldKey(int element) const {
    // An index outside the list gives an empty key.
    return m_pages.definition().sFieldKeys.value(fieldIndexOfElement(element));
}

QString PagesPickerHost::badFileNameCharacter(const QString& path) const {
    QString bad;
    // True here, unlike the false in field_pickers.cpp that forbids brackets too.
    CheckFileNameChars(path, bad, true);
    return bad;
}

}  // namespace veredan
