#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace veredan {

class DocumentPages;
class GridModel;

// The tables and fields of the open document that the point tools read and
// write, by element number ((copy - 1) * 1000 + field index).
class PointTablePages {
public:
    virtual ~PointTablePages() = default;
    virtual GridModel* grid(int element) const = 0;
    virtual std::optional<QString> fieldText(int element) const = 0;
};

// A tab of the main window: its section key and copy number.
struct SectionCopyTab {
    QString key;
    int copy = 1;
};

// The point tools' view of the main window's pages.
class DocumentPointTablePages final : public PointTablePages {
public:
    explicit DocumentPointTablePages(const DocumentPages& pages) : m_pages(pages) {}
    GridModel* grid(int element) const override;
    std::optional<QString> fieldText(int element) const override;
    // The tabs in tab order.
    std::vector<SectionCopyTab> tabs() const;

private:
    const DocumentPages& m_pages;
};

}  // namespace veredan
