#include "common/folded_text_set.h"

namespace veredan {
namespace {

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
    return MixHashBits(hash);
}

}  // namespace

FoldedTextSet::FoldedTextSet(std::size_t expectedTexts) {
    m_slots.resize(ProbeSlotCount(expectedTexts));
    m_texts.reserve(expectedTexts);
}

std::size_t FoldedTextSet::slotOf(std::uint64_t hash, const QString& text) const {
    return FindProbeSlot(m_slots, hash, [&](std::size_t position) {
        const Entry& entry = m_texts[position];
        return entry.hash == hash && entry.text.compare(text, Qt::CaseInsensitive) == 0;
    });
}

bool FoldedTextSet::contains(const QString& text) const {
    return m_slots[slotOf(foldedHash(text), text)].entry != 0;
}

void FoldedTextSet::prefetch(QStringView text) const {
    __builtin_prefetch(&m_slots[foldedHash(text) & (m_slots.size() - 1)]);
}

void FoldedTextSet::insert(const QString& text) {
    if ((m_texts.size() + 1) * 2 > m_slots.size()) grow();
    const std::uint64_t hash = foldedHash(text);
    ProbeSlot& slot = m_slots[slotOf(hash, text)];
    if (slot.entry != 0) return;
    m_texts.push_back({text, hash});
    slot = {ProbeTagOf(hash), std::uint32_t(m_texts.size())};
}

void FoldedTextSet::grow() {
    GrowProbeSlots(m_slots, m_texts.size(), [this](std::size_t position) { return m_texts[position].hash; });
}

}  // namespace veredan
