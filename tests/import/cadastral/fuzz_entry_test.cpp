/*
 * Hands broken and degenerate input to the cadastral import's fuzz entry and expects 0 back from
 * each call, whatever the bytes were.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "import/cadastral/import_fuzz_entry.h"

namespace veredan {
namespace {

// Every prefix of a small cadastral file and a few hostile shapes go through
// the fuzz entry without a fault (the sanitizer build checks the memory).
TEST(CadastralFuzzEntry, PrefixesAndHostileShapesReturn) {
    const QByteArray sample =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
        "<Region_Cadastr Version=\"08\"><Package><Parcels>"
        "<Parcel CadastralNumber=\"35:24:0101001:1\"><Contours><Contour><Entity_Spatial>"
        "<Spatial_Element><Spelement_Unit><Ordinate X=\"1\" Y=\"2\"/></Spelement_Unit></Spatial_Element>"
        "</Entity_Spatial></Contour></Contours><Area><Area>12</Area></Area></Parcel>"
        "</Parcels></Package></Region_Cadastr>";
    // The bound is inclusive: the first pass hands over zero bytes, the last the complete,
    // well-formed file.
    for (qsizetype length = 0; length <= sample.size(); ++length) {
        const QByteArray prefix = sample.left(length);
        EXPECT_EQ(FuzzCadastralImportBytes(reinterpret_cast<const std::uint8_t*>(prefix.constData()),
                                           static_cast<std::size_t>(prefix.size())),
                  0);
    }
    // Each repeat opens two elements and closes none, so the input ends 100000 levels deep without
    // one end tag.
    QByteArray deep;
    for (int i = 0; i < 50000; ++i) deep += "<Parcel><Contours>";
    EXPECT_EQ(FuzzCadastralImportBytes(reinterpret_cast<const std::uint8_t*>(deep.constData()),
                                       static_cast<std::size_t>(deep.size())),
              0);
    const QByteArray zeros(64, '\0');
    EXPECT_EQ(FuzzCadastralImportBytes(reinterpret_cast<const std::uint8_t*>(zeros.constData()), 64), 0);
    // A null pointer differs from the empty prefix above, whose constData() still points at a
    // terminator.
    EXPECT_EQ(FuzzCadastralImportBytes(nullptr, 0), 0);
}

}  // namespace
}  // namespace veredan
