// Whether a user may write a file, as the system itself judges an open for
// writing: the rule against the kernel's own answer (faccessat as that user),
// for modes and access lists, a list larger than a page included.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/files/unique_descriptor.h"
#include "platform/files/write_permission.h"
#include "support/as_nobody.h"

namespace veredan::write_permission {
namespace {

using testing::TestUser;

constexpr gid_t kForeignGroup = 4300;
constexpr uid_t kAnotherUser = 4301;

// An access list as the attribute system.posix_acl_access holds it.
struct AccessList {
    enum Tag : std::uint16_t { Owner = 0x01, User = 0x02, Group = 0x04, NamedGroup = 0x08, Mask = 0x10, Other = 0x20 };
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    std::vector<Entry> entries;

    AccessList(std::uint16_t owner, std::uint16_t group, std::uint16_t mask, std::uint16_t other) {
        constexpr std::uint32_t kNoId = 0xffffffff;
        entries = {{Owner, owner, kNoId}, {Group, group, kNoId}, {Mask, mask, kNoId}, {Other, other, kNoId}};
    }
    AccessList& with(Tag tag, std::uint32_t id, std::uint16_t permissions) {
        entries.push_back({tag, permissions, id});
        return *this;
    }
    // Entries in the order the system takes them: by tag, then by number.
    QByteArray bytes() const {
        std::vector<Entry> sorted = entries;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Entry& a, const Entry& b) { return std::tie(a.tag, a.id) < std::tie(b.tag, b.id); });
        QByteArray text;
        const std::uint32_t version = 2;
        text.append(reinterpret_cast<const char*>(&version), 4);
        for (const Entry& entry : sorted) {
            text.append(reinterpret_cast<const char*>(&entry.tag), 2);
            text.append(reinterpret_cast<const char*>(&entry.permissions), 2);
            text.append(reinterpret_cast<const char*>(&entry.id), 4);
        }
        return text;
    }
};

// An access list of many other users besides, larger than a page of 4 KiB.
AccessList withManyUsers(AccessList list) {
    for (std::uint32_t id = 100000; id < 100600; ++id) list.with(AccessList::User, id, 6);
    return list;
}

// A file of the case, made for the user: its owner (the user or root), its
// group (the user's first or second group, or neither) and its rights.
struct FileCase {
    const char* name;
    bool ownedByUser;
    int group;  // 0: the user's own, 1: the user's other group, -1: neither
    mode_t mode;
    std::function<std::optional<AccessList>(const TestUser&)> accessList;
};

const std::optional<AccessList> kNoList;

std::vector<FileCase> fileCases() {
    const auto none = [](const TestUser&) { return kNoList; };
    return {
        {"the owner's bits let write", true, -1, 0644, none},
        {"the owner's bits deny, the group's let write", true, 0, 0464, none},
        {"the group's bits let write", false, 0, 0664, none},
        {"the other group's bits let write", false, 1, 0664, none},
        {"the group's bits deny, the others' let write", false, 0, 0646, none},
        {"the others' bits let write", false, -1, 0646, none},
        {"nobody's bits but the owner's let write", false, -1, 0644, none},
        {"a named entry lets write", false, -1, 0,
         [](const TestUser& u) { return std::optional(AccessList(6, 4, 6, 4).with(AccessList::User, u.uid, 6)); }},
        {"a named entry lets write, the mask does not", false, -1, 0,
         [](const TestUser& u) { return std::optional(AccessList(6, 4, 4, 4).with(AccessList::User, u.uid, 6)); }},
        {"a named entry denies, the file's group lets write", false, 0, 0,
         [](const TestUser& u) { return std::optional(AccessList(6, 6, 6, 6).with(AccessList::User, u.uid, 4)); }},
        {"a named group lets write", false, -1, 0,
         [](const TestUser& u) {
             return std::optional(AccessList(6, 4, 6, 4).with(AccessList::NamedGroup, u.groups.back(), 6));
         }},
        {"a named group lets write, the mask does not", false, -1, 0,
         [](const TestUser& u) {
             return std::optional(AccessList(6, 4, 4, 4).with(AccessList::NamedGroup, u.groups.back(), 6));
         }},
        {"the file's group denies, a named group of the user lets write", false, 0, 0,
         [](const TestUser& u) {
             return std::optional(AccessList(6, 4, 6, 4).with(AccessList::NamedGroup, u.groups.back(), 6));
         }},
        {"the file's group denies, the others let write", false, 0, 0,
         [](const TestUser&) { return std::optional(AccessList(6, 4, 6, 6).with(AccessList::User, kAnotherUser, 6)); }},
        {"another's named entry lets write, the others too", false, -1, 0,
         [](const TestUser&) { return std::optional(AccessList(6, 4, 6, 6).with(AccessList::User, kAnotherUser, 6)); }},
        {"a list of many users, the file's group denies under a mask that lets write", false, 0, 0,
         [](const TestUser&) { return std::optional(withManyUsers(AccessList(6, 4, 6, 4))); }},
        {"a list of many users, the user's own entry among them lets write", false, -1, 0,
         [](const TestUser& u) {
             return std::optional(withManyUsers(AccessList(6, 4, 6, 4)).with(AccessList::User, u.uid, 6));
         }},
    };
}

// Makes the file of the case for the user in the folder, opened for the rule.
UniqueDescriptor makeFile(const QString& path, const FileCase& c, const TestUser& user) {
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    UniqueDescriptor file(::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    EXPECT_TRUE(file.valid());
    const gid_t group = c.group == 0 ? user.gid : c.group == 1 ? user.groups.back() : kForeignGroup;
    EXPECT_EQ(::fchown(file.get(), c.ownedByUser ? user.uid : 0, group), 0);
    EXPECT_EQ(::fchmod(file.get(), c.mode), 0);
    if (const std::optional<AccessList> list = c.accessList(user)) {
        const QByteArray bytes = list->bytes();
        EXPECT_EQ(::fsetxattr(file.get(), "system.posix_acl_access", bytes.constData(), size_t(bytes.size()), 0), 0)
            << c.name << ": " << std::strerror(errno);
    }
    return file;
}

// The kernel's answer for the user, and the rule's in the user's own
// process (which knows its groups from itself): "kernel rule".
QByteArray bothAnswersAs(const TestUser& user, const QString& path, int descriptor) {
    return testing::RunAsUser(user, [&] {
        const bool kernel = ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
        struct stat info {};
        if (::fstat(descriptor, &info) != 0) return QByteArray("no fstat");
        return QByteArray(kernel ? "1" : "0") + ' ' + (UserMayWrite(user.uid, info, descriptor) ? "1" : "0");
    });
}

struct SharedMemoryFolder {
    // Memory's file system takes access lists larger than a page; the users may reach the files in it.
    QTemporaryDir dir{QStringLiteral("/dev/shm/veredan-write-XXXXXX")};
    SharedMemoryFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 0755); }
};

// Each file judged for three users as the kernel judges it: nobody, whose
// groups the user database gives, judged by root from that database and by
// itself; and a user the database does not know, with groups of its own,
// judged by itself and by root, who cannot know its groups and so may let it
// write only where the kernel would whichever its groups.
TEST(WritePermission, TheRuleAnswersAsTheKernelForModesAndAccessLists) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may judge as other users";
    const SharedMemoryFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    const QString path = folder.dir.filePath("plan.vrd");
    const TestUser nobody{testing::kNobody, testing::kNobody, {testing::kNobody}};
    const TestUser unknown{4243, 4242, {4242, 4244}};
    int granted = 0;
    int denied = 0;
    for (const FileCase& c : fileCases()) {
        for (const TestUser& user : {nobody, unknown}) {
            SCOPED_TRACE(std::string(c.name) + " for the user " + std::to_string(user.uid));
            const UniqueDescriptor file = makeFile(path, c, user);
            struct stat info {};
            ASSERT_EQ(::fstat(file.get(), &info), 0);
            const QByteArray answers = bothAnswersAs(user, path, file.get());
            if (answers.startsWith("skip")) GTEST_SKIP() << answers.constData();
            ASSERT_EQ(answers.size(), 3) << answers.constData();
            const bool kernel = answers[0] == '1';
            (kernel ? granted : denied)++;
            EXPECT_EQ(answers[2] == '1', kernel) << "judged by the user's own process";
            const bool byRoot = UserMayWrite(user.uid, info, file.get());
            if (user.uid == nobody.uid) {
                EXPECT_EQ(byRoot, kernel) << "judged by root from the user database";
            } else if (byRoot) {
                EXPECT_TRUE(kernel) << "judged by root, who does not know the user's groups";
                for (const gid_t group : {gid_t(4242), gid_t(4244), kForeignGroup}) {
                    const TestUser other{user.uid, group, {group}};
                    EXPECT_EQ(bothAnswersAs(other, path, file.get())[0], '1') << "in the group " << group;
                }
            }
        }
    }
    EXPECT_GT(granted, 0);
    EXPECT_GT(denied, 0);
}

// An access list that cannot be read gives no right the bits would: the
// rule fails closed, where the group's bits (the mask of a list) let write.
TEST(WritePermission, AnAccessListThatCannotBeReadLetsNobodyButTheOwnerWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give the file to the user's group";
    const SharedMemoryFolder folder;
    const QString path = folder.dir.filePath("plan.vrd");
    const TestUser nobody{testing::kNobody, testing::kNobody, {testing::kNobody}};
    const UniqueDescriptor file = makeFile(path, {"group", false, 0, 0666, [](const TestUser&) { return kNoList; }},
                                           nobody);
    struct stat info {};
    ASSERT_EQ(::fstat(file.get(), &info), 0);
    EXPECT_TRUE(UserMayWrite(testing::kNobody, info, file.get()));
    // A descriptor closed meanwhile: its list cannot be read.
    EXPECT_FALSE(UserMayWrite(testing::kNobody, info, -1));
}

}  // namespace
}  // namespace veredan::write_permission
