#pragma once

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/grid_model.h"

namespace veredan::testing {

// A grid whose rows hold the given texts, row 0 being the caption row; the
// column count is that of the longest row, missing cells stay "".
inline std::unique_ptr<GridModel> gridOf(const std::vector<QStringList>& rows) {
    qsizetype cols = 1;
    for (const QStringList& row : rows) cols = std::max(cols, row.size());
    auto grid = std::make_unique<GridModel>(static_cast<int>(rows.size()), static_cast<int>(cols));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            grid->setTextMatrix(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        }
    }
    return grid;
}

}  // namespace veredan::testing
