#pragma once

#include "platform/file_choosing.h"

namespace veredan {

class DocumentPages;
class MainWindow;

// The main window as the pickers see it: its prompts, status bar, remembered
// folders, program folder and the folder fields of its pages.
class WindowPickerHost final : public PickerHost {
public:
    WindowPickerHost(MainWindow& window, DocumentPages& pages, Prompts& prompts)
        : m_window(window), m_pages(pages), m_prompts(prompts) {}

    Prompts& prompts() override { return m_prompts; }
    StatusSink& status() override;
    RememberedFolders& folders() override;
    QString programFolder() const override;
    QString documentsFolderName() const override;
    QString plansFolderName() const override;
    QString fieldText(int element) const override;
    QString fieldKey(int element) const override;
    QString badFileNameCharacter(const QString& path) const override;

private:
    MainWindow& m_window;
    DocumentPages& m_pages;
    Prompts& m_prompts;
};

}  // namespace veredan
