#pragma once

#include <QTabBar>
#include <memory>

#include "document/document_pages.h"

namespace veredan::bench {

// The pages of a new plan, shown offscreen, with the drawing tab ("Чертеж")
// selected: the target an import of parcels into the drawing writes to.
inline std::unique_ptr<DocumentPages> DrawingTabPages(DocumentDefinition& definition, DocumentState& state,
                                                      Prompts& prompts, StatusSink& status, SettingsStore& settings) {
    auto pages = std::make_unique<DocumentPages>(definition, state, prompts, status, settings);
    pages->resize(1000, 700);
    pages->show();
    pages->ResetDocument();
    pages->BuildSectionPages(false, 0);
    pages->setFormLoaded(true);
    for (int i = 0; i < pages->tabStrip()->count(); ++i) {
        if (pages->tabKey(i) == QStringLiteral("Чертеж")) pages->selectTab(i);
    }
    return pages;
}

}  // namespace veredan::bench
