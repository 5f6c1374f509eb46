#pragma once

#include <QString>

namespace veredan {

class DocumentPages;
class PickerHost;
class SettingsStore;

// AttachImageFile: lets the user choose a picture (PDF mode off) or a PDF
// document image for a browse field and writes the choice into it: the bare
// name for a file of the program's "Растры" folder, else the whole path. In
// picture mode a field that holds a file asks first. The dialog starts in the
// field's folder, else the last picture folder, else "Растры"; the process's
// current folder is never changed. Any existing file is taken.
void AttachImageFile(DocumentPages& pages, PickerHost& host, int element, bool pdfMode);

// The click on a settings field's button (Cmd_Click). By the field's kind and
// browse mode: "pdf" and "6" attach a document image or a picture, "12" does
// nothing, "5" chooses a folder, other browse fields a document template;
// "Шрифт" a font name, "Цвет" a colour as a decimal number; "Исправить"
// hides the cell editors (no editor for its structured value exists).
class SettingsFieldButtons {
public:
    SettingsFieldButtons(DocumentPages& pages, PickerHost& host, SettingsStore& settings)
        : m_pages(pages), m_host(host), m_settings(settings) {}
    void Cmd_Click(int element);

private:
    DocumentPages& m_pages;
    PickerHost& m_host;
    SettingsStore& m_settings;
};

}  // namespace veredan
