#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files/rewrite_record.h"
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

std::vector<QByteArray> recordNames(const std::vector<RewriteFiles>& reachable) {
    std::vector<QByteArray> names;
    for (const RewriteFiles& files : reachable) names.push_back(files.record);
    return names;
}

// The names a look reaches a file's records by without a listing, and the
// record's own name, come from what every computer that mounts the folder
// sees alike, whatever the file's name now: the file's number alone. Two
// computers that give the share different device numbers, and the file
// renamed or reached by a second name, reach the same names, whichever build
// runs on them: the names are pinned.
TEST(TemporaryNames, ARecordIsReachedByTheFilesNumberAloneWhateverItsNameAndComputer) {
    const std::vector<QByteArray> ofInode1e240 = {
        ".~vrdp8yfTW4jcc.1e240.rewrite", ".~vrdkjAT8GyjSl.1e240.rewrite", ".~vrdVtdOjgMyg6.1e240.rewrite",
        ".~vrdApagPaS85J.1e240.rewrite"};
    EXPECT_EQ(recordNames(RewriteFiles::reachableOf(0x1e240)), ofInode1e240);
    EXPECT_EQ(recordNames(RewriteFiles::reachableOf(0x1e241)).front(), ".~vrdF2bYnPYH5U.1e241.rewrite");
    for (const RewriteFiles& files : RewriteFiles::reachableOf(0x1e240)) {
        EXPECT_EQ(files.inode, ino_t(0x1e240));
        EXPECT_EQ(files.newContent, files.record.left(15) + ".new");
        EXPECT_EQ(files.oldContent, files.record.left(15) + ".old");
    }
}

// The names earlier versions reached a record by are the ones those
// versions made: by the file's number and its name there, and before that
// by the device's number too.
TEST(TemporaryNames, ARecordIsReachedByTheNamesEarlierVersionsGave) {
    const std::vector<QByteArray> planOfInode1e240 = {
        ".~vrdfhzAj8OP6g.1e240.rewrite", ".~vrd5UKLbQVKbn.1e240.rewrite", ".~vrdlUxDC1l5Zx.1e240.rewrite",
        ".~vrdpDcJeHD8Ei.1e240.rewrite"};
    struct Case {
        const char* what;
        FileIdentity file;
        QByteArray name;
        std::vector<QByteArray> records;  // the first only, where only it is told
    };
    const Case cases[] = {
        {"the plan on one computer", {0x803, 0x1e240}, "План.vrd", planOfInode1e240},
        {"the plan on another, its device numbered otherwise", {0x2f, 0x1e240}, "План.vrd", planOfInode1e240},
        {"another file of the folder", {0x803, 0x1e241}, "План.vrd", {".~vrdo29r6Xvs9F.1e241.rewrite"}},
        {"the file under another name", {0x803, 0x1e240}, "Plan.vrd", {".~vrdprsHkLnA6O.1e240.rewrite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> records = recordNames(RewriteFiles::reachableByNameOf(c.file.inode, c.name));
        if (c.records.size() == 1) records.resize(1);
        EXPECT_EQ(records, c.records);
    }
    EXPECT_EQ(recordNames(RewriteFiles::formerlyReachableOf({0x803, 0x1e240})),
              (std::vector<QByteArray>{".~vrdbyDRQoDRJs.803-1e240.rewrite", ".~vrd8Ka1r2bB9m.803-1e240.rewrite",
                                       ".~vrdkLRnQvStnY.803-1e240.rewrite", ".~vrdLlISjP9MNt.803-1e240.rewrite"}));
    EXPECT_EQ(RewriteFiles::of(".~vrdAbCdEfGh12", 0x1e240).record, ".~vrdAbCdEfGh12.1e240.rewrite");
}

// A name found in a listing is a record's in the form made now and in the
// one earlier versions made (the device's number before the file's), and
// tells the file's number and the names of the rewrite's contents; the
// record keeps the name it was found under.
TEST(TemporaryNames, ARecordsNameIsKnownInEitherFormAndNothingElseIs) {
    struct Case {
        const char* name;
        std::optional<ino_t> inode;
    };
    const Case cases[] = {
        {".~vrdAbCdEfGh12.1e240.rewrite", 0x1e240},
        {".~vrdAbCdEfGh12.803-1e240.rewrite", 0x1e240},
        {".~vrdAbCdEfGh12.ffffffffffffffff.rewrite", ~ino_t(0)},
        {".~vrdAbCdEfGh1.803-1e240.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.803-1e240.rewrite~", std::nullopt},
        {"x.~vrdAbCdEfGh12.1e240.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.803-.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.1E240.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.11111111111111111-1.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.11111111111111111.rewrite", std::nullopt},
        {".~vrdAbCdEfGh12.1-2-3.rewrite", std::nullopt},
        {".~vrd../../etc.1-1.rewrite", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RewriteFiles> files = RewriteFiles::ofRecord(c.name);
        ASSERT_EQ(files.has_value(), c.inode.has_value());
        if (!files) continue;
        EXPECT_EQ(files->record, c.name);
        EXPECT_EQ(files->newContent, ".~vrdAbCdEfGh12.new");
        EXPECT_EQ(files->oldContent, ".~vrdAbCdEfGh12.old");
        EXPECT_EQ(files->inode, *c.inode);
    }
}

}  // namespace
}  // namespace veredan
