#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/temporary_names.h"

namespace veredan {
namespace {

TEST(TemporaryNames, FolderOfAPathIsWhereItLies) {
    struct Case { const char* path; const char* folder; };
    const Case cases[] = {
        {"dir/plan.vrd", "dir"}, {"plan.vrd", "."}, {"/plan.vrd", "/"}, {"/a/b/c.vrd", "/a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), QByteArray(c.folder)) << c.path;
}

TEST(TemporaryNames, ANameHasOneLengthWhateverTheFolderAndNeverRepeats) {
    const QByteArray longFolder = "/tmp/" + QByteArray(240, 'x');
    const QByteArray first = TemporaryNameIn("/tmp");
    const QByteArray second = TemporaryNameIn(longFolder + '/');
    EXPECT_TRUE(first.startsWith("/tmp/.~vrd"));
    EXPECT_TRUE(second.startsWith(longFolder + "/.~vrd"));
    EXPECT_EQ(first.size() - 5, second.size() - longFolder.size() - 1);
    EXPECT_NE(TemporaryNameIn("/tmp"), TemporaryNameIn("/tmp"));
}

TEST(TemporaryNames, ATakenNameIsTriedAgainAndAnotherErrorEndsTheTries) {
    int calls = 0;
    QByteArray path;
    EXPECT_EQ(MakeTemporaryIn("/x", path, [&](const QByteArray&) { return ++calls < 3 ? EEXIST : 0; }), 0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(path.startsWith("/x/.~vrd"));

    calls = 0;
    EXPECT_EQ(MakeTemporaryIn("/x", path, [&](const QByteArray&) { ++calls; return ENOSPC; }), ENOSPC);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(path.isEmpty());
}

}  // namespace
}  // namespace veredan
