#pragma once

#include <QString>

#include <array>
#include <vector>

#include "common/drawing_records.h"
#include "document/element_numbers.h"
#include "platform/grid_update.h"

namespace veredan {

// The two flags the window and the pages share: the document has unsaved
// changes (the "* - " of the title), and the program itself is creating or
// reading the document, so field changes are no user changes.
struct DocumentFlags {
    bool bModified = false;
    bool bDocumentLoading = false;
};

// The open document's bookkeeping beside its field values (which live in the
// controls): which section copies exist, their print marks, scroll positions
// and rasters, the page on screen and the flags the page commands share.
// Section kinds are 0 to 20, copies 1 to 300 (slot 0 of the copy dimension is
// unused). Every accessor ignores a kind or copy outside those ranges: a read
// answers the empty value and a write changes nothing.
class DocumentState {
public:
    static constexpr int kKindSlots = 21;
    static constexpr int kCopySlots = kMaxCopies + 1;

    DocumentState() { eraseCopyTables(); }

    static bool isKind(int kind) { return kind >= 0 && kind < kKindSlots; }
    static bool isCopy(int copy) { return copy >= 1 && copy <= kMaxCopies; }

    // lCopyCounts: the highest copy number handed out for the kind.
    int copyCount(int kind) const { return isKind(kind) ? lCopyCounts[static_cast<size_t>(kind)] : 0; }
    void setCopyCount(int kind, int count) {
        if (isKind(kind)) lCopyCounts[static_cast<size_t>(kind)] = count;
    }

    // bCopyPresentFlags
    bool copyPresent(int kind, int copy) const { return valid(kind, copy) && bCopyPresentFlags[slot(kind, copy)]; }
    void setCopyPresent(int kind, int copy, bool present) {
        if (valid(kind, copy)) bCopyPresentFlags[slot(kind, copy)] = present;
    }

    // bCopyPrintFlags
    bool copyPrinted(int kind, int copy) const { return valid(kind, copy) && bCopyPrintFlags[slot(kind, copy)]; }
    void setCopyPrinted(int kind, int copy, bool printed) {
        if (valid(kind, copy)) bCopyPrintFlags[slot(kind, copy)] = printed;
    }

    // lPageScrollPositions
    int pageScrollPosition(int kind, int copy) const {
        return valid(kind, copy) ? lPageScrollPositions[slot(kind, copy)] : 0;
    }
    void setPageScrollPosition(int kind, int copy, int position) {
        if (valid(kind, copy)) lPageScrollPositions[slot(kind, copy)] = position;
    }

    // rasterRecords; nullptr outside the ranges.
    const RasterRecord* raster(int kind, int copy) const {
        return valid(kind, copy) ? &rasterRecords[slot(kind, copy)] : nullptr;
    }
    RasterRecord* raster(int kind, int copy) { return valid(kind, copy) ? &rasterRecords[slot(kind, copy)] : nullptr; }

    // Every per-copy table back to zero, false or empty.
    void eraseCopyTables() {
        lCopyCounts.fill(0);
        bCopyPresentFlags.assign(kSlots, false);
        bCopyPrintFlags.assign(kSlots, false);
        lPageScrollPositions.assign(kSlots, 0);
        rasterRecords.assign(kSlots, RasterRecord{});
    }

    DocumentFlags flags;              // unsaved changes; the program filling the document
    bool bPageRelayout = false;       // a page layout hides the page it is given
    bool bLayoutAbsentCopies = false; // the layout also handles absent copies 2 and up
    QString sCurrentSectionKey;       // the section copy on screen
    int lCurrentCopy = 0;
    int lLastShownElement = kNoElement;   // the last field the last layout showed
    double dGridWidthBeforeResize = 0;    // grid width before a resize relayout, else 0
    GridUpdateFlag bGridUpdating;         // the program is writing into grids

private:
    static constexpr size_t kSlots = static_cast<size_t>(kKindSlots) * kCopySlots;
    static bool valid(int kind, int copy) { return isKind(kind) && isCopy(copy); }
    static size_t slot(int kind, int copy) { return static_cast<size_t>(kind) * kCopySlots + static_cast<size_t>(copy); }

    std::array<int, kKindSlots> lCopyCounts{};
    std::vector<bool> bCopyPresentFlags;
    std::vector<bool> bCopyPrintFlags;
    std::vector<int> lPageScrollPositions;
    std::vector<RasterRecord> rasterRecords;
};

}  // namespace veredan
