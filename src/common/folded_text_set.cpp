#include "common/folded_text_set.h"

#include <algorithm>
#include <bit>

namespace veredan {
namespace {

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// Each UTF-16 unit folded as the case-ignoring comparison folds it. A
// surrogate counts as one fixed unit: the comparison folds a surrogate pair as
// one character, so texts it takes as equal may differ in their surrogates.
std::uint64_t foldedHash(QStringView text) {
    std::uint64_t hash = std::uint64_t(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        char16_t folded = unit;
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z') folded = char16_t(unit + (u'a' - u'A'));
        } else if (c.isSurrogate()) {
            folded = 0xD800;
        } else {
            folded = c.toCaseFolded().unicode();
        }
        hash = hash * 0x100000001b3ULL + folded;
    }
    return mix(hash);
}

// The slot number comes from the low bits of the hash, the tag from the high ones.
std::uint32_t tagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

}  // namespace

FoldedTextSet::FoldedTextSet(std::size_t expectedTexts) {
    m_slots.resize(std::bit_ceil(std::max<std::size_t>(16, expectedTexts * 2)));
    m_texts.reserve(expectedTexts);
}

std::size_t FoldedTextSet::slotOf(std::uint64_t hash, const QString& text) const {
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    for (;;) {
        const Slot& candidate = m_slots[slot];
        if (candidate.text == 0) return slot;
        if (candidate.tag == tag) {
            const Entry& entry = m_texts[candidate.text - 1];
            if (entry.hash == hash && entry.text.compare(text, Qt::CaseInsensitive) == 0) return slot;
        }
        slot = (slot + 1) & mask;
    }
}

bool FoldedTextSet::contains(const QString& text) const {
    return m_slots[slotOf(foldedHash(text), text)].text != 0;
}

void FoldedTextSet::prefetch(QStringView text) const {
    __builtin_prefetch(&m_slots[foldedHash(text) & (m_slots.size() - 1)]);
}

void FoldedTextSet::insert(const QString& text) {
    if ((m_texts.size() + 1) * 2 > m_slots.size()) grow();
    const std::uint64_t hash = foldedHash(text);
    Slot& slot = m_slots[slotOf(hash, text)];
    if (slot.text != 0) return;
    m_texts.push_back({text, hash});
    slot = {tagOf(hash), std::uint32_t(m_texts.size())};
}

void FoldedTextSet::grow() {
    m_slots.assign(m_slots.size() * 2, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const std::uint64_t hash = m_texts[i].hash;
        std::size_t slot = hash & mask;
        while (m_slots[slot].text != 0) slot = (slot + 1) & mask;
        m_slots[slot] = {tagOf(hash), std::uint32_t(i + 1)};
    }
}

}  // namespace veredan
