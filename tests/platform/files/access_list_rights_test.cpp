#include <gtest/gtest.h>

#include <string>

#include "platform/files/access_list_rights.h"

namespace veredan {
namespace {

constexpr uid_t kOwner = 4243;
constexpr uid_t kSaver = 4244;
constexpr uid_t kWriter = 4245;
constexpr gid_t kPlanGroup = 4251;
constexpr gid_t kSaversGroup = 4252;
constexpr gid_t kOtherGroup = 4253;
constexpr std::uint32_t kNone = ~0u;

using E = AccessListEntry;

// The list as text, for a failure that shows which entry differs.
std::string textOf(const AccessList& list) {
    std::string text;
    for (const AccessListEntry& entry : list) {
        text += std::to_string(entry.tag) + ':' + (entry.id == kNone ? std::string() : std::to_string(entry.id)) +
                ':' + std::to_string(entry.permissions) + ' ';
    }
    return text;
}

// The access list a new file of another owner or group takes for the rights
// of the file it stands in for: each case's list in the system's order, and
// its mode (the owner's bits, the mask, the others' bits); none where a
// user in the new file's group and in a group of the first file would get
// more than that file gives.
TEST(AccessListRights, ANewFileOfAnotherOwnerOrGroupNamesTheFirstOnesOwnerAndGroup) {
    struct Case {
        const char* name;
        FileRights rights;
        uid_t owner;
        gid_t group;
        std::optional<AccessList> list;
        mode_t mode;
    };
    const AccessList planList = {{E::Owner, 6, kNone}, {E::User, 7, kWriter}, {E::User, 6, kSaver},
                                 {E::OwningGroup, 4, kNone}, {E::Group, 6, kOtherGroup}, {E::Mask, 6, kNone},
                                 {E::Others, 0, kNone}};
    const Case cases[] = {
        {"a member's file of the plan without a list",
         {kOwner, kPlanGroup, 0100640, std::nullopt},
         kSaver,
         kPlanGroup,
         AccessList{{E::Owner, 6, kNone}, {E::User, 6, kOwner}, {E::OwningGroup, 4, kNone}, {E::Mask, 6, kNone},
                    {E::Others, 0, kNone}},
         0660},
        {"the owner's file in a group of its own: the plan's group named, the own group gets the others' bits",
         {kOwner, kPlanGroup, 0100644, std::nullopt},
         kOwner,
         kSaversGroup,
         AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 4, kNone}, {E::Group, 4, kPlanGroup}, {E::Mask, 4, kNone},
                    {E::Others, 4, kNone}},
         0644},
        {"a named writer's file of the plan with a list: the mask limits the named entries, the writer's own entry "
         "goes, the writer's group gets the others' bits",
         {kOwner, kPlanGroup, 0100660, planList},
         kWriter,
         kSaversGroup,
         AccessList{{E::Owner, 6, kNone}, {E::User, 6, kOwner}, {E::User, 6, kSaver}, {E::OwningGroup, 0, kNone},
                    {E::Group, 4, kPlanGroup}, {E::Group, 6, kOtherGroup}, {E::Mask, 6, kNone}, {E::Others, 0, kNone}},
         0660},
        {"a file in a group the plan names: that group's entry becomes the file's own",
         {kOwner, kPlanGroup, 0100660, planList},
         kWriter,
         kOtherGroup,
         AccessList{{E::Owner, 6, kNone}, {E::User, 6, kOwner}, {E::User, 6, kSaver}, {E::OwningGroup, 6, kNone},
                    {E::Group, 4, kPlanGroup}, {E::Mask, 6, kNone}, {E::Others, 0, kNone}},
         0660},
        {"a plan that lets others read and its group nothing, in a group of the saver's: a member of both would "
         "read",
         {kOwner, kPlanGroup, 0100604, std::nullopt},
         kSaver,
         kSaversGroup,
         std::nullopt,
         0},
        {"a plan whose owner may only read: the saver still reads and writes its own file",
         {kOwner, kPlanGroup, 0100460, std::nullopt},
         kSaver,
         kPlanGroup,
         AccessList{{E::Owner, 6, kNone}, {E::User, 4, kOwner}, {E::OwningGroup, 6, kNone}, {E::Mask, 6, kNone},
                    {E::Others, 0, kNone}},
         0660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SameRights> same = SameRightsFor(c.rights, c.owner, c.group);
        ASSERT_EQ(same.has_value(), c.list.has_value()) << (same ? textOf(same->list) : std::string());
        if (!same) continue;
        EXPECT_EQ(textOf(same->list), textOf(*c.list));
        EXPECT_EQ(same->mode, c.mode) << std::oct << same->mode;
    }
}

// A list read back from a file is the list written, whatever the order of
// its entries; a value of another form is none.
TEST(AccessListRights, AListReadsBackAsWrittenAndAnythingElseIsNone) {
    const AccessList list = {{E::Others, 0, kNone}, {E::User, 6, kWriter}, {E::Owner, 6, kNone},
                             {E::Mask, 6, kNone}, {E::User, 4, kSaver}, {E::OwningGroup, 4, kNone}};
    const std::optional<AccessList> read = ParseAccessList(AccessListValue(list));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(textOf(*read), textOf(SortedAccessList(list)));
    EXPECT_EQ(read->at(1).id, kSaver) << "named users in the order of their numbers";
    QByteArray torn = AccessListValue(list);
    torn.chop(3);
    EXPECT_FALSE(ParseAccessList(torn).has_value());
    QByteArray otherVersion = AccessListValue(list);
    otherVersion[0] = 3;
    EXPECT_FALSE(ParseAccessList(otherVersion).has_value());
    EXPECT_FALSE(ParseAccessList(QByteArray()).has_value());
}

}  // namespace
}  // namespace veredan
