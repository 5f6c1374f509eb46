/*
 * Tests the predicates that decide whether a parcel or an entry carries geometry, and the direct
 * parent relation between nodes. A table runs three predicates on the root of each small document,
 * so one shape shows where their answers differ. Both "EntitySpatial" and the older
 * "Entity_Spatial" occur, and not every predicate accepts both.
 */
#include <gtest/gtest.h>

#include "import/cadastral/spatial_predicates.h"

namespace veredan {
namespace {

// hasChild wants a direct child of either name. parcel also accepts one under Contours/Contour,
// and nowhere else. entry takes only the newer name, as a child or a grandchild. So a direct
// "Entity_Spatial" gives true, true, false.
struct PredicateCase {
    const char* label;
    QByteArray xml;  // the root element is the node tested
    bool hasChild;
    bool parcel;
    bool entry;
};

TEST(SpatialPredicates, TableOfParcelShapes) {
    const std::vector<PredicateCase> cases = {
        {"contour only", "<Parcel><Contours><Contour><Entity_Spatial/></Contour></Contours></Parcel>", false, true,
         false},
        {"direct newer name after other children", "<Parcel><Name/><Area/><EntitySpatial/></Parcel>", true, true,
         true},
        {"direct older name", "<Parcel><Entity_Spatial/></Parcel>", true, true, false},
        {"no children", "<Parcel/>", false, false, false},
        {"only text", "<Parcel>EntitySpatial</Parcel>", false, false, false},
        {"prefixed", "<p:Parcel xmlns:p='u'><p:EntitySpatial/></p:Parcel>", true, true, true},
        {"too deep below contours",
         "<Parcel><Contours><Contour><Inner><EntitySpatial/></Inner></Contour></Contours></Parcel>", false, false,
         false},
        {"contours in another element", "<Parcel><Other><Contour><EntitySpatial/></Contour></Other></Parcel>", false,
         false, false},
        {"entry with a grandchild", "<Entry><Position><EntitySpatial/></Position></Entry>", false, false, true},
        {"letter case counts", "<Parcel><entityspatial/></Parcel>", false, false, false},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument document;
        // Stops the test if a sample does not parse, since the root element would mean nothing
        // then.
        ASSERT_TRUE(document.loadBytes(c.xml).ok());
        const XmlNode node = document.rootElement();
        EXPECT_EQ(HasEntitySpatialChild(node), c.hasChild);
        EXPECT_EQ(ParcelHasEntitySpatial(node), c.parcel);
        EXPECT_EQ(EntryHasEntitySpatial(node), c.entry);
    }
}

TEST(SpatialPredicates, ParentRelation) {
    XmlDocument document;
    // Written without spaces between the tags, so firstChild() cannot meet a text node instead of
    // an element.
    ASSERT_TRUE(document.loadBytes("<a><b><c/></b></a>").ok());
    const XmlNode a = document.rootElement();
    const XmlNode b = a.firstChild();
    const XmlNode c = b.firstChild();
    EXPECT_TRUE(IsParentNodeOf(b, c));
    EXPECT_TRUE(IsParentNodeOf(document.documentNode(), a));
    EXPECT_FALSE(IsParentNodeOf(a, c));  // the grandparent
    EXPECT_FALSE(IsParentNodeOf(c, b));
    // Empty nodes are allowed on either side and give false.
    EXPECT_FALSE(IsParentNodeOf(XmlNode(), a));
    EXPECT_FALSE(IsParentNodeOf(a, XmlNode()));
    EXPECT_FALSE(HasEntitySpatialChild(XmlNode()));
    EXPECT_FALSE(ParcelHasEntitySpatial(XmlNode()));
}

}  // namespace
}  // namespace veredan
