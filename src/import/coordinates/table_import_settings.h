#pragma once

#include <QString>
#include <array>

namespace veredan {

// Where the import reads coordinates from an office table. The window keeps
// them for the whole run of the program: the table import dialog shows them
// and its OK replaces them; the word-processor reader lowers the last row to
// the table's row count.
struct TableImportSettings {
    std::array<int, 3> lImportColumns = {2, 3, 1};  // X, Y, point name (0 = none)
    std::array<QString, 3> sImportColumnLetters = {QStringLiteral("B"), QStringLiteral("C"),
                                                   QStringLiteral("A")};
    std::array<int, 2> lImportRows = {4, 100};  // first and last table row read
    bool bImportToEmptyRow = true;
};

}  // namespace veredan
