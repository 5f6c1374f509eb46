#pragma once

#include "platform/file_choosing.h"

namespace veredan {

class DocumentPages;

// A window's pages as the file pickers see them: the questions, the status
// line and the folder fields of the pages; the window adds its remembered
// folders and its program folder.
class PagesPickerHost : public PickerHost {
public:
    PagesPickerHost(DocumentPages& pages, Prompts& prompts) : m_pages(pages), m_prompts(prompts) {}

    Prompts& prompts() override { return m_prompts; }
    StatusSink& status() override;
    QString documentsFolderName() const override;
    QString plansFolderName() const override;
    QString fieldText(int element) const override;
    QString fieldKey(int element) const override;
    QString badFileNameCharacter(const QString& path) const override;

protected:
    DocumentPages& m_pages;
    Prompts& m_prompts;
};

}  // namespace veredan
