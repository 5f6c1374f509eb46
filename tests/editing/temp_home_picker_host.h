#pragma once

#include "document/pages_fixture.h"
#include "editing/pages_picker_host.h"
#include "platform/remembered_folders.h"
#include "support/temp_home.h"

namespace veredan::testing {

// The fixture's pages as the file pickers see them, with a temporary program
// folder and the window's remembered folders.
class TempHomePickerHost final : public PagesPickerHost {
public:
    explicit TempHomePickerHost(PagesFixture& pages) : PagesPickerHost(*pages.pages, pages.prompts) {}
    RememberedFolders& folders() override { return remembered; }
    QString programFolder() const override { return home.path(); }

    TempHome home;
    RememberedFolders remembered;
};

}  // namespace veredan::testing
