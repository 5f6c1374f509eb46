/*
 * Gives the point tool tests a document definition and an in-memory set of pages, so that the
 * tools can look up sections, grids and field texts by key or element number without real pages.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "document/document_definition.h"
#include "document/document_state.h"
#include "drawing/point_tools/point_table_pages.h"
#include "platform/grid_model.h"

namespace veredan::testing {

// A definition of the given sections, each with its fields (key, section).
inline DocumentDefinition definitionOf(const QStringList& sections,
                                       const std::vector<std::pair<QString, QString>>& fields) {
    // The key and section lists run in parallel: entry i of one belongs to entry i of the other.
    // Captions equal the keys.
    DocumentDefinition definition;
    definition.sSectionKindKeys = sections;
    definition.sSectionKindCaptions = sections;
    for (const auto& [key, section] : fields) {
        definition.sFieldKeys << key;
        definition.sFieldSectionKinds << section;
    }
    return definition;
}

// Grids and field texts by element number, as the pages would hold them.
class FakePointTablePages final : public PointTablePages {
public:
    GridModel& addGrid(int element, int rows, int cols) {
        // Adding a grid under a number already in use destroys the earlier one, and references to
        // it dangle.
        auto& slot = m_grids[element];
        slot = std::make_unique<GridModel>(rows, cols);
        return *slot;
    }
    void setText(int element, const QString& text) { m_texts[element] = text; }

    GridModel* grid(int element) const override {
        const auto it = m_grids.find(element);
        return it == m_grids.end() ? nullptr : it->second.get();
    }
    std::optional<QString> fieldText(int element) const override {
        const auto it = m_texts.find(element);
        // No text at all differs from an empty text.
        if (it == m_texts.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<int, std::unique_ptr<GridModel>> m_grids;
    std::map<int, QString> m_texts;
};

}  // namespace veredan::testing
