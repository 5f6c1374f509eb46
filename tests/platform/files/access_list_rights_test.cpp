/*
 * Checks which rights a new file takes when it stands in for a file of another owner or group, and
 * that an access list survives being turned into bytes and back. The first two tests run tables of
 * cases through SameRightsFor and GroupModeFor: the one answers with a list and its mode, the
 * other with mode bits alone, and either may answer with nothing. The last test sends a list
 * through AccessListValue and ParseAccessList, then damages the bytes. Lists are compared as text,
 * so the order of entries counts as much as their content.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/access_list_rights.h"

namespace veredan {
namespace {

// The order of these numbers matters: named users and groups are expected in rising order, so
// kOwner's entry stands before kSaver's, and kSaver's (4244) before kWriter's (4245). Renumbering
// them would reorder the expected lists.
constexpr uid_t kOwner = 4243;
constexpr uid_t kSaver = 4244;
constexpr uid_t kWriter = 4245;
constexpr gid_t kPlanGroup = 4251;
constexpr gid_t kSaversGroup = 4252;
constexpr gid_t kOtherGroup = 4253;
// The id of an entry that names nobody: owner, owning group, mask and others. Zero would not do,
// being root's own number.
constexpr std::uint32_t kNone = ~0u;

using E = AccessListEntry;

// The list as text, for a failure that shows which entry differs.
std::string textOf(const AccessList& list) {
    std::string text;
    for (const AccessListEntry& entry : list) {
        // Each entry becomes "tag:id:permissions " with the id left empty for kNone, so a User
        // entry for kSaver with 6 ends in ":4244:6 " and an Owner entry in "::6 ".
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
        // The mode here carries the regular file's type bits (0100000) as a file's status gives
        // them; the expected mode below has the permission bits only.
        FileRights rights;
        uid_t owner;
        gid_t group;
        // No list where none can be faithful. For 0604 taken to the saver's group, that group
        // would get the others' 4 and the plan's group 0; any matching group entry that grants a
        // right is enough, so a member of both would read what the plan denies them.
        std::optional<AccessList> list;
        // With a list, the middle digit is the mask and not the owning group's right: in the first
        // case the group keeps 4, but the named owner's 6 widens the mask, so 0640 becomes 0660.
        // Where no list is expected, the 0 is never compared.
        mode_t mode;
    };
    // The 6 in the group's place of the 0100660 used with this list is its mask; the owning group
    // itself has 4.
    const AccessList planList = {{E::Owner, 6, kNone}, {E::User, 7, kWriter}, {E::User, 6, kSaver},
                                 {E::OwningGroup, 4, kNone}, {E::Group, 6, kOtherGroup}, {E::Mask, 6, kNone},
                                 {E::Others, 0, kNone}};
    // Old entries must be cut by the old mask before the new one is worked out, because naming the
    // first owner can widen it. In the case of the named reader, 6 under mask 4 becomes 4 for both
    // kWriter and the group; the owner's 6 then makes the new mask 6, and an uncut entry would
    // suddenly let them write.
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
        {"a named reader whose entry is wider than the mask: the mask, not the entry, is given",
         {kOwner, kPlanGroup, 0100640,
          AccessList{{E::Owner, 6, kNone}, {E::User, 6, kWriter}, {E::OwningGroup, 6, kNone}, {E::Mask, 4, kNone},
                     {E::Others, 0, kNone}}},
         kSaver,
         kPlanGroup,
         AccessList{{E::Owner, 6, kNone}, {E::User, 6, kOwner}, {E::User, 4, kWriter}, {E::OwningGroup, 4, kNone},
                    {E::Mask, 6, kNone}, {E::Others, 0, kNone}},
         0660},
        {"a named group whose entry is wider than the mask, the file in another group",
         {kOwner, kPlanGroup, 0100640,
          AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 4, kNone}, {E::Group, 7, kOtherGroup},
                     {E::Mask, 4, kNone}, {E::Others, 0, kNone}}},
         kOwner,
         kSaversGroup,
         AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 0, kNone}, {E::Group, 4, kPlanGroup},
                    {E::Group, 4, kOtherGroup}, {E::Mask, 4, kNone}, {E::Others, 0, kNone}},
         0640},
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
        // Stops the whole test at a mismatch, as the expected list is dereferenced below; the
        // cases after it are then not run.
        ASSERT_EQ(same.has_value(), c.list.has_value()) << (same ? textOf(same->list) : std::string());
        if (!same) continue;
        EXPECT_EQ(textOf(same->list), textOf(*c.list));
        // The framework prints the two modes in decimal (0660 as 432), hence the octal one added
        // to the message.
        EXPECT_EQ(same->mode, c.mode) << std::oct << same->mode;
    }
}

// The mode a file takes where no access list can be given: the plan's mode
// bits, the group's under the mask (in another group, the others' bits),
// where they give nobody more than the plan; none where some user might get
// more (a user the plan names, in the group or not; a member of a group the
// plan names outside the group; the plan's owner, in the group or not).
TEST(AccessListRights, WithoutAListAFileTakesThePlansGroupBitsOnlyWhereNobodyGainsByThem) {
    struct Case {
        const char* name;
        FileRights rights;
        uid_t owner;
        gid_t group;
        // Without a list, the middle digit is the group's real right, not a mask.
        std::optional<mode_t> mode;
    };
    // The call is told nobody's group memberships, so a user who loses an entry of their own must
    // gain nothing either as a member of the group or as one of the others. With 0460 the former
    // owner would rise from 4 to 6 inside the group; with 0064 from 0 to 4 outside it. Either
    // possibility alone is enough for no mode.
    const Case cases[] = {
        {"a member's file of a group plan", {kOwner, kPlanGroup, 0100660, std::nullopt}, kSaver, kPlanGroup, 0660},
        {"a member's file of a plan others read",
         {kOwner, kPlanGroup, 0100664, std::nullopt}, kSaver, kPlanGroup, 0664},
        {"the owner's own file keeps the owner's bits",
         {kOwner, kPlanGroup, 0100460, std::nullopt}, kOwner, kPlanGroup, 0460},
        {"a plan whose owner may only read: in the group the owner would write",
         {kOwner, kPlanGroup, 0100460, std::nullopt}, kSaver, kPlanGroup, std::nullopt},
        {"a plan whose owner may less than others: outside the group the owner would read",
         {kOwner, kPlanGroup, 0100064, std::nullopt}, kSaver, kPlanGroup, std::nullopt},
        {"the special bits are not given", {kOwner, kPlanGroup, 0106770, std::nullopt}, kSaver, kPlanGroup, 0770},
        {"a list: the group gets its entry under the mask, not the mask",
         {kOwner, kPlanGroup, 0100660,
          AccessList{{E::Owner, 6, kNone}, {E::User, 6, kOwner}, {E::OwningGroup, 7, kNone}, {E::Mask, 6, kNone},
                     {E::Others, 0, kNone}}},
         kSaver, kPlanGroup, 0660},
        {"a list whose mask is narrower than the group's entry",
         {kOwner, kPlanGroup, 0100640,
          AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 6, kNone}, {E::Mask, 4, kNone}, {E::Others, 0, kNone}}},
         kSaver, kPlanGroup, 0640},
        {"a named reader, perhaps in the group, that the group would let write",
         {kOwner, kPlanGroup, 0100660,
          AccessList{{E::Owner, 6, kNone}, {E::User, 4, kWriter}, {E::OwningGroup, 6, kNone}, {E::Mask, 6, kNone},
                     {E::Others, 0, kNone}}},
         kSaver, kPlanGroup, std::nullopt},
        {"a named writer is judged as the owner, its entry aside",
         {kOwner, kPlanGroup, 0100660,
          AccessList{{E::Owner, 6, kNone}, {E::User, 0, kSaver}, {E::OwningGroup, 6, kNone}, {E::Mask, 6, kNone},
                     {E::Others, 0, kNone}}},
         kSaver, kPlanGroup, 0660},
        {"a denied group outside the plan's, whose members others' bits would let read",
         {kOwner, kPlanGroup, 0100664,
          AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 6, kNone}, {E::Group, 0, kOtherGroup},
                     {E::Mask, 6, kNone}, {E::Others, 4, kNone}}},
         kSaver, kPlanGroup, std::nullopt},
        {"a denied group, the others denied too",
         {kOwner, kPlanGroup, 0100660,
          AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 6, kNone}, {E::Group, 0, kOtherGroup},
                     {E::Mask, 6, kNone}, {E::Others, 0, kNone}}},
         kSaver, kPlanGroup, 0660},
        {"a plan every user may write, the file in another group: its group gets the others' bits",
         {kOwner, kPlanGroup, 0100666, std::nullopt}, kSaver, kSaversGroup, 0666},
        {"a plan others read and its group may not, the file in another group: the plan's group would read it",
         {kOwner, kPlanGroup, 0100604, std::nullopt}, kSaver, kSaversGroup, std::nullopt},
        {"a denied group and a writer outside the plan's group: the denied group's members would read",
         {kOwner, kPlanGroup, 0100664,
          AccessList{{E::Owner, 6, kNone}, {E::User, 6, kSaver}, {E::OwningGroup, 6, kNone},
                     {E::Group, 0, kOtherGroup}, {E::Mask, 6, kNone}, {E::Others, 4, kNone}}},
         kSaver, kSaversGroup, std::nullopt},
        {"the file's own group denied by the plan: its members would read",
         {kOwner, kPlanGroup, 0100664,
          AccessList{{E::Owner, 6, kNone}, {E::OwningGroup, 6, kNone}, {E::Group, 0, kSaversGroup},
                     {E::Mask, 6, kNone}, {E::Others, 4, kNone}}},
         kSaver, kSaversGroup, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<mode_t> mode = GroupModeFor(c.rights, c.owner, c.group);
        // Past this line both modes are set or both are absent, so testing one is enough before
        // reading the two.
        ASSERT_EQ(mode.has_value(), c.mode.has_value()) << std::oct << mode.value_or(0);
        if (mode) {
            EXPECT_EQ(*mode, *c.mode) << std::oct << *mode;
        }
    }
}

// A list read back from a file is the list written, whatever the order of
// its entries; a value of another form is none.
TEST(AccessListRights, AListReadsBackAsWrittenAndAnythingElseIsNone) {
    // Deliberately out of order: others come first, and kWriter stands before kSaver.
    const AccessList list = {{E::Others, 0, kNone}, {E::User, 6, kWriter}, {E::Owner, 6, kNone},
                             {E::Mask, 6, kNone}, {E::User, 4, kSaver}, {E::OwningGroup, 4, kNone}};
    const std::optional<AccessList> read = ParseAccessList(AccessListValue(list));
    ASSERT_TRUE(read.has_value());
    // The comparison is with the sorted list, as reading back restores the content but not the
    // order given.
    EXPECT_EQ(textOf(*read), textOf(SortedAccessList(list)));
    // Checked against a fixed id too, since the line above would also pass if SortedAccessList
    // itself put users in the wrong order. The owner's entry is at 0, so the lowest named user is
    // at 1.
    EXPECT_EQ(read->at(1).id, kSaver) << "named users in the order of their numbers";
    QByteArray torn = AccessListValue(list);
    // Three bytes are fewer than the id of one entry takes, so the last entry is left incomplete
    // rather than missing.
    torn.chop(3);
    EXPECT_FALSE(ParseAccessList(torn).has_value());
    // Built afresh, not from the torn bytes, so that the changed version at the front is the only
    // reason to refuse it.
    QByteArray otherVersion = AccessListValue(list);
    otherVersion[0] = 3;
    EXPECT_FALSE(ParseAccessList(otherVersion).has_value());
    // Empty bytes must give no list at all, not a list without entries.
    EXPECT_FALSE(ParseAccessList(QByteArray()).has_value());
}

}  // namespace
}  // namespace veredan
