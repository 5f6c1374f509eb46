#pragma once

#include <QString>
#include <array>

namespace veredan {

// The sections a cadastral import may write into, and where each keeps its
// points: the same fixed lists for every driver, reader and writer. A kind
// index is the position of the target's section kind in these lists.
struct ImportTargets {
    static constexpr int kCount = 3;
    std::array<QString, kCount> sectionKinds{QStringLiteral("Титульный"), QStringLiteral("Участок"),
                                             QStringLiteral("Чертеж")};
    std::array<QString, kCount> pointTables{QString(), QString(), QStringLiteral("ЧТочки")};
    std::array<int, kCount> xColumns{0, 0, 3};
    std::array<int, kCount> yColumns{0, 0, 4};
    std::array<int, kCount> designationColumns{0, 0, 2};
    std::array<int, kCount> accuracyColumns{0, 0, 0};

    // The kind index of a section-kind key (exact, case-sensitive); -1 for a
    // section no cadastral import writes into.
    int kindIndexOf(const QString& sectionKey) const {
        for (int i = 0; i < kCount; ++i) {
            if (sectionKinds[static_cast<std::size_t>(i)] == sectionKey) return i;
        }
        return -1;
    }
    const QString& pointTable(int kindIndex) const { return pointTables[static_cast<std::size_t>(kindIndex)]; }
};

}  // namespace veredan
