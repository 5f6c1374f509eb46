#pragma once

#include <vector>

#include "drawing/document_point_numbers.h"

namespace veredan {

class DocumentPages;
class GridModel;

// The numbered points of the given points tables (designation in column 2,
// X in 3, Y in 4), in table order.
class GridPointNumbers final : public DocumentPointNumbers {
public:
    explicit GridPointNumbers(std::vector<const GridModel*> tables) : m_tables(std::move(tables)) {}

    // Points with a designation and both coordinates (cleaned texts, neither
    // empty nor "-"). A designation of numbers alone (12, 1.5) is taken only
    // when currentTabName is the drawing section's key.
    std::vector<KnownPoint> tablePointRecords(const QString& currentTabName) const override;

    // One more than the largest point number of the tables ("н7" and "Н7"
    // count as 7, "12а" as 12, halves to the even neighbour); 1 for tables
    // without numbers.
    std::int32_t nextFreePointNumber() const override;

    // Both in one pass over the tables.
    TablePointsAndNextNumber tablePointsAndNextNumber(const QString& currentTabName) const override;

private:
    // One pass over the rows: the next free number always, the points only
    // for a tab name given.
    TablePointsAndNextNumber readTables(const QString* pointsForTab) const;

    std::vector<const GridModel*> m_tables;
};

// The numbered points of the open document: GridPointNumbers over the
// "ЧТочки" tables of every present copy of the drawing section, in tab order.
class TabPointNumbers final : public DocumentPointNumbers {
public:
    explicit TabPointNumbers(const DocumentPages& pages) : m_pages(pages) {}

    std::vector<KnownPoint> tablePointRecords(const QString& currentTabName) const override;
    std::int32_t nextFreePointNumber() const override;
    TablePointsAndNextNumber tablePointsAndNextNumber(const QString& currentTabName) const override;

private:
    const DocumentPages& m_pages;
};

}  // namespace veredan
