// A protocol file whose rewrite in place was cut short (another editor's
// protocol, torn by a crash): starting it anew, adding to it and reading it
// each finish the rewrite first, work on the whole content, and hand on what
// the user is to be told.
#include <gtest/gtest.h>

#include <functional>

#include "common/cyrillic_codepages.h"
#include "output/protocol/protocol.h"
#include "support/temp_home.h"
#include "support/torn_rewrite.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::rewriteFilesBeside;

TEST(TornProtocol, EachUseOfATornProtocolFinishesItFirstAndTellsIt) {
    struct Case {
        const char* name;
        // Does its work on the protocol, whose file was torn after the
        // object started it; answers the notice and the text the object
        // or the reader holds now.
        std::function<std::pair<FileNotice, QString>(Protocol&, const QString& path)> use;
        // What the file holds afterwards, from the whole new content it was torn from.
        std::function<QByteArray(const QByteArray& whole)> file;
    };
    const QString entry = QStringLiteral("Документ не преобразован в формат pdf.");
    const Case cases[] = {
        {"an entry is added",
         [&](Protocol& protocol, const QString&) {
             const ProtocolWriteResult added =
                 protocol.WriteProtocol(ProtocolCall::freeText(kPdfProtocolMode, entry, kErrorSeverity));
             EXPECT_TRUE(added.written) << added.problem.toStdString();
             return std::pair{added.notice, protocol.sProtocolText()};
         },
         [&](const QByteArray& whole) { return whole; }},
        {"it is read for the protocol window",
         [](Protocol&, const QString& path) {
             const ProtocolFileRead read = readProtocolFile(path);
             EXPECT_TRUE(read.text.has_value()) << read.error.toStdString();
             return std::pair{read.notice, read.text.value_or(QString())};
         },
         [](const QByteArray& whole) { return whole; }},
        {"it is started anew",
         [](Protocol& protocol, const QString&) {
             const ProtocolWriteResult started = protocol.WriteProtocol(ProtocolCall::start(kPdfProtocolMode, "План 2"));
             EXPECT_TRUE(started.written) << started.problem.toStdString();
             return std::pair{started.notice, protocol.sProtocolText()};
         },
         [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        Protocol protocol(home.path());
        ASSERT_TRUE(protocol.WriteProtocol(ProtocolCall::start(kPdfProtocolMode, "План 1")).written);
        const QString path = protocol.filePath(kPdfProtocolMode);
        const QByteArray started = readBytes(path);
        // Another editor's protocol of the same folder, torn as it was written: a little longer, so that the
        // torn file keeps the size of the protocol this object wrote.
        const QByteArray line = encodeWindows1251(QStringLiteral("Чужая запись.\r\n")).bytes;
        const QByteArray whole = line.repeated(started.size() / line.size() + 1);
        testing::tearRewrite(path, started, whole);
        ASSERT_EQ(readBytes(path).size(), started.size());

        const auto [notice, text] = c.use(protocol, path);

        EXPECT_FALSE(notice.isEmpty());
        EXPECT_FALSE(notice.refused);
        const QByteArray held = readBytes(path);
        EXPECT_TRUE(held.startsWith(c.file(whole))) << held.toStdString();
        EXPECT_EQ(text, decodeWindows1251(held));
        EXPECT_EQ(rewriteFilesBeside(path), QStringList());
    }
}

}  // namespace
}  // namespace veredan
