#pragma once

#include <QString>
#include <array>

#include "drawing/new_point_styles.h"
#include "drawing/point_insertion_options.h"

namespace veredan {

// Where the table import reads coordinates from an office table. Every run
// starts from these values; the table import dialog changes them for the run only.
struct TableImportSettings {
    std::array<int, 3> lImportColumns = {2, 3, 1};  // X, Y, point name
    std::array<QString, 3> sImportColumnLetters = {QStringLiteral("B"), QStringLiteral("C"),
                                                   QStringLiteral("A")};
    std::array<int, 2> lImportRows = {4, 100};  // first and last table row read
    bool bImportToEmptyRow = true;
};

}  // namespace veredan
