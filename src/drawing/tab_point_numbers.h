#pragma once

#include "drawing/document_point_numbers.h"

namespace veredan {

class DocumentPages;

// The numbered points of the open document: the "ЧТочки" tables of every
// present copy of the drawing section, in tab order.
class TabPointNumbers final : public DocumentPointNumbers {
public:
    explicit TabPointNumbers(const DocumentPages& pages) : m_pages(pages) {}

    // Points with a designation and both coordinates (cleaned texts, neither
    // empty nor "-"). A designation of numbers alone (12, 1.5) is taken only
    // when currentTabName is the drawing section's key.
    std::vector<KnownPoint> tablePointRecords(const QString& currentTabName) const override;

    // One more than the largest point number of every present copy's table
    // ("н7" and "Н7" count as 7, "12а" as 12, halves to the even
    // neighbour); 1 for tables without numbers.
    std::int32_t nextFreePointNumber() const override;

private:
    const DocumentPages& m_pages;
};

}  // namespace veredan
