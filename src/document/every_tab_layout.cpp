/*
 * Runs LayoutPage over the tab strip from first to last with the hide flag set, then clears it so
 * that later layouts can show a page.
 */
#include "document/every_tab_layout.h"

#include <QTabBar>

#include "document/document_pages.h"
#include "document/document_state.h"

namespace veredan {

void LayOutEveryTab(DocumentPages& pages) {
    DocumentState& state = pages.state();
    state.bPageRelayout = true;
    for (int i = 0; i < pages.tabStrip()->count(); ++i) {
        int copy = pages.tabCopy(i);
        pages.LayoutPage(pages.tabKey(i), copy);
    }
    state.bPageRelayout = false;
}

}  // namespace veredan
