#pragma once

#include <QTabBar>

#include <memory>

#include "document/document_definition.h"
#include "document/document_pages.h"
#include "document/document_state.h"
#include "platform/settings_store.h"
#include "platform/status_sink.h"
#include "support/scripted_prompts.h"

namespace veredan::testing {

// The pages of one document in a window of the usual size, with scripted
// prompts, a recorded status bar and settings in memory.
struct PagesFixture {
    explicit PagesFixture(DocumentDefinition def = DocumentDefinition::buildBuiltin()) : definition(std::move(def)) {
        pages = std::make_unique<DocumentPages>(definition, state, prompts, status, settings);
        pages->resize(1000, 700);
        pages->show();
        newDocument();
    }

    // What creating a new document does: reset, build every page, show the first tab.
    void newDocument() {
        state.flags.bDocumentLoading = true;
        pages->ResetDocument();
        pages->BuildSectionPages(false, 0);
        pages->setFormLoaded(true);
        pages->selectTab(0);
        state.flags.bDocumentLoading = false;
    }

    int tabCount() const { return pages->tabStrip()->count(); }
    QString tabText(int index) const { return pages->tabStrip()->tabText(index); }
    int field(const QString& key) const { return definition.НомерЗакладки(key); }
    // Selects the first tab of the section kind; false when there is none.
    bool selectSection(const QString& key) {
        for (int i = 0; i < tabCount(); ++i) {
            pages->selectTab(i);
            if (pages->selectedTabKey() == key) return true;
        }
        return false;
    }

    DocumentDefinition definition;
    DocumentState state;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    MemorySettingsStore settings;
    std::unique_ptr<DocumentPages> pages;
};

}  // namespace veredan::testing
