#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/probe_slots.h"

namespace veredan {

// A set of texts compared with letter case ignored, as QString::compare with
// Qt::CaseInsensitive compares them. A flat open-addressing table: 8-byte
// slots (a hash tag and a text's position) over a dense list of the texts in
// the order they came, kept at most half full. No folded copy of a text is
// made: the hash folds the text as it reads it.
class FoldedTextSet {
public:
    explicit FoldedTextSet(std::size_t expectedTexts = 0);

    bool contains(const QString& text) const;
    // Starts loading the slot where the text is looked for, so that a
    // contains or insert of it soon after does not wait for memory. Changes
    // nothing; callers working through many texts ask a few texts ahead.
    void prefetch(QStringView text) const;
    // Adds the text unless a text equal to it, case ignored, is in the set.
    void insert(const QString& text);
    std::size_t size() const { return m_texts.size(); }

private:
    struct Entry {
        QString text;
        std::uint64_t hash;
    };
    // The slot holding the text, or the empty slot where it would go.
    std::size_t slotOf(std::uint64_t hash, const QString& text) const;
    void grow();

    std::vector<ProbeSlot> m_slots;
    std::vector<Entry> m_texts;
};

}  // namespace veredan
