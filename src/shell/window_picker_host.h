#pragma once

#include "editing/pages_picker_host.h"

namespace veredan {

class MainWindow;

// The main window as the pickers see it: its prompts, status bar, remembered
// folders, program folder and the folder fields of its pages.
class WindowPickerHost final : public PagesPickerHost {
public:
    WindowPickerHost(MainWindow& window, DocumentPages& pages, Prompts& prompts)
        : PagesPickerHost(pages, prompts), m_window(window) {}

    StatusSink& status() override;
    RememberedFolders& folders() override;
    QString programFolder() const override;

private:
    MainWindow& m_window;
};

}  // namespace veredan
