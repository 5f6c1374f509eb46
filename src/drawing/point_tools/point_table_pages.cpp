/*
 * Passes the point tools' lookups of tables, fields and tabs on to the main window's pages.
 */
#include "drawing/point_tools/point_table_pages.h"

#include <QTabBar>

#include "document/document_pages.h"

namespace veredan {

GridModel* DocumentPointTablePages::grid(int element) const { return m_pages.grid(element); }

std::optional<QString> DocumentPointTablePages::fieldText(int element) const { return m_pages.fieldText(element); }

std::vector<SectionCopyTab> DocumentPointTablePages::tabs() const {
    std::vector<SectionCopyTab> tabs;
    // Without a tab strip the count is 0 and the answer is an empty list.
    const int count = m_pages.tabStrip() ? m_pages.tabStrip()->count() : 0;
    for (int i = 0; i < count; ++i) tabs.push_back({m_pages.tabKey(i), m_pages.tabCopy(i)});
    return tabs;
}

}  // namespace veredan
