#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/cyrillic_codepages.h"
#include "output/protocol/protocol.h"
#include "support/temp_home.h"

namespace veredan {
namespace {

using testing::readBytes;
using testing::TempHome;

QByteArray fixture(const char* name) {
    return readBytes(QStringLiteral(VEREDAN_FIXTURES_DIR "/protocols/") + QString::fromUtf8(name));
}

// A protocol over a throw-away program folder.
struct ProtocolFixture {
    TempHome home;
    Protocol protocol{home.path()};

    QByteArray file(qint32 mode) const { return readBytes(protocol.filePath(mode)); }
};

// The saving routine's own sequence: start, errors and a warning from the
// validation, then the summary.
TEST(ProtocolFile, SavingProtocolWithErrorsWarningAndSummaryMatchesGoldenBytes) {
    ProtocolFixture f;
    ProtocolCall start;
    start.bNewProtocol = true;
    start.bSavingProtocol = true;
    start.sProtocolSubject = QStringLiteral("Настройки");
    EXPECT_TRUE(f.protocol.WriteProtocol(start).written);
    EXPECT_EQ(start.lProtocolMode, kSavingProtocolMode) << "the resolved mode goes back to the caller";

    ProtocolCall required;
    required.bSavingProtocol = true;
    required.iEntryKind = kRequiredFieldEntry;
    required.sEntryText = QStringLiteral("\"Логин\"");
    f.protocol.WriteProtocol(required);
    ProtocolCall freeError = ProtocolCall::freeText(kProtocolModeUnresolved,
        QStringLiteral("Не заполнена обязательная таблица \"Заявители\" на вкладке \"Запрос\""), kErrorSeverity);
    freeError.bSavingProtocol = true;
    f.protocol.WriteProtocol(freeError);
    ProtocolCall warning = ProtocolCall::freeText(kSavingProtocolMode,
        QStringLiteral("Адрес в печатном документе отличается от адреса в электронном документе"), kWarningSeverity);
    f.protocol.WriteProtocol(warning);

    EXPECT_EQ(f.protocol.lProtocolErrors(), 2);
    EXPECT_EQ(f.protocol.lProtocolWarnings(), 1);
    EXPECT_EQ(f.protocol.lProtocolNotices(), 0);
    EXPECT_TRUE(f.protocol.appendSavingSummary().written);

    const QByteArray golden = fixture("saving_errors_warning_summary.txt");
    EXPECT_EQ(f.file(kSavingProtocolMode), golden);
    EXPECT_EQ(QFileInfo(f.protocol.filePath(kSavingProtocolMode)).fileName(), QStringLiteral("Протокол ошибок.txt"));
    EXPECT_EQ(QFileInfo(f.protocol.filePath(kSavingProtocolMode)).absolutePath(), QDir(f.home.path()).absolutePath());
    EXPECT_EQ(f.protocol.sProtocolText(), decodeWindows1251(golden));
}

// In the signature and PDF protocols free text is numbered across every
// severity, has no label and no full stop, and doubled line breaks are
// reduced in one pass (three in a row leave two).
TEST(ProtocolFile, SignatureAndPdfProtocolsNumberFreeTextAndCollapseLineBreaks) {
    const struct {
        qint32 mode;
        const char* golden;
    } cases[] = {{kSignatureProtocolMode, "signature_numbered.txt"}, {kPdfProtocolMode, "pdf_numbered.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ProtocolFixture f;
        f.protocol.WriteProtocol(ProtocolCall::start(c.mode));
        f.protocol.WriteProtocol(ProtocolCall::freeText(c.mode, QStringLiteral("Сертификат не найден"), kErrorSeverity));
        f.protocol.WriteProtocol(ProtocolCall::freeText(c.mode, QStringLiteral("Подпись проверена\r\n\r\nбез замечаний"), -1));
        f.protocol.WriteProtocol(ProtocolCall::freeText(c.mode, QStringLiteral("Файл \"План 1.xml\"\r\n\r\n\r\nне подписан"),
                                       kNoticeSeverity));
        EXPECT_EQ(f.file(c.mode), fixture(c.golden));
        EXPECT_EQ(f.protocol.lProtocolErrors(), 1);
        EXPECT_EQ(f.protocol.lProtocolWarnings(), 1);
        EXPECT_EQ(f.protocol.lProtocolNotices(), 1);
    }
}

// Mode 0 without a flag and any mode outside 1..4 write the ZIP protocol in
// the archive folder; a non-zero mode wins over the flags.
TEST(ProtocolFile, UnflaggedAndUnknownModesWriteTheZipProtocol) {
    const struct {
        qint32 mode;
        bool savingFlag;
        qint32 resolved;
    } cases[] = {{0, false, 0}, {7, false, 7}, {7, true, 7}, {-1, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ProtocolFixture f;
        ProtocolCall call = ProtocolCall::start(c.mode, QStringLiteral("План 1.xml"));
        call.bSavingProtocol = c.savingFlag;
        EXPECT_TRUE(f.protocol.WriteProtocol(call).written);
        EXPECT_EQ(call.lProtocolMode, c.resolved);
        const QString zip = f.home.path() + QStringLiteral("/Архив/Протокол формирования ZIP.txt");
        EXPECT_EQ(readBytes(zip), fixture("zip_header.txt"));
        EXPECT_FALSE(QFileInfo::exists(f.home.path() + QStringLiteral("/Протокол ошибок.txt")));
    }
}

// Nothing else creates the export-protocol folder: the protocol does.
TEST(ProtocolFile, XmlExportProtocolCreatesItsFolderAndLabelsEveryEntryKind) {
    ProtocolFixture f;
    const QString folder = f.home.path() + QStringLiteral("/xmlVRD");
    ASSERT_FALSE(QFileInfo::exists(folder));
    ProtocolCall start;
    start.bNewProtocol = true;
    start.bXmlExportProtocol = true;
    start.bSavingProtocol = true;  // the export flag stands before the saving flag
    EXPECT_TRUE(f.protocol.WriteProtocol(start).written);
    EXPECT_EQ(start.lProtocolMode, kXmlExportProtocolMode);

    ProtocolCall required;
    required.bXmlExportProtocol = true;
    required.sEntryText = QStringLiteral("\"Кадастровый номер\"");
    f.protocol.WriteProtocol(required);
    ProtocolCall table = required;
    table.lProtocolMode = kProtocolModeUnresolved;
    table.iEntryKind = 5;  // any kind but 0 and 2 is an incorrect table
    table.iSeverity = kWarningSeverity;
    table.sEntryText = QStringLiteral("\"Точки\"");
    f.protocol.WriteProtocol(table);
    EXPECT_EQ(readBytes(folder + QStringLiteral("/Протокол ошибок.txt")), fixture("xml_export_entries.txt"));
}

TEST(ProtocolFile, StartingAgainLeavesOneHeaderAndZeroCounts) {
    ProtocolFixture f;
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ошибка"), kErrorSeverity));
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Сомнение"), kWarningSeverity));
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Заметка"), kNoticeSeverity));
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    EXPECT_EQ(f.file(kSavingProtocolMode), fixture("saving_header_only.txt"));
    EXPECT_EQ(f.protocol.lProtocolErrors(), 0);
    EXPECT_EQ(f.protocol.lProtocolWarnings(), 0);
    EXPECT_EQ(f.protocol.lProtocolNotices(), 0);
    EXPECT_FALSE(f.protocol.appendSavingSummary().written) << "no summary without errors or warnings";
    EXPECT_EQ(f.file(kSavingProtocolMode), fixture("saving_header_only.txt"));
}

// Each protocol object has its own counts: another start elsewhere (the PDF
// protocol of printing, say) leaves a saving protocol's counts alone.
TEST(ProtocolFile, AnotherProtocolsStartDoesNotResetTheCounts) {
    TempHome home;
    Protocol saving(home.path());
    Protocol pdf(home.path());
    saving.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    saving.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ошибка"), kErrorSeverity));
    pdf.WriteProtocol(ProtocolCall::start(kPdfProtocolMode));
    EXPECT_EQ(saving.lProtocolErrors(), 1);
}

// An entry that is neither error nor warning is numbered by its own count,
// without the warning word, and counts only as a notice.
TEST(ProtocolFile, NoticeEntriesAreNumberedByTheirOwnCount) {
    ProtocolFixture f;
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Предупреждение"), kWarningSeverity));
    ProtocolCall notice;
    notice.lProtocolMode = kSavingProtocolMode;
    notice.iSeverity = 7;
    notice.sEntryText = QStringLiteral("\"Примечание\"");
    f.protocol.WriteProtocol(notice);
    f.protocol.WriteProtocol(notice);
    EXPECT_TRUE(f.protocol.sProtocolText().endsWith(
        QStringLiteral("Предупреждение: 1. Предупреждение.\r\n"
                       "1. Не заполнено обязательное поле \"Примечание\".\r\n"
                       "2. Не заполнено обязательное поле \"Примечание\".\r\n")))
        << f.protocol.sProtocolText().toStdString();
    EXPECT_EQ(f.protocol.lProtocolWarnings(), 1);
    EXPECT_EQ(f.protocol.lProtocolNotices(), 2);
}

// A protocol whose file was removed after its start is begun again, so the
// entry is not lost.
TEST(ProtocolFile, AppendToAMissingFileWritesTheHeaderFirst) {
    ProtocolFixture f;
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    ASSERT_TRUE(QFile::remove(f.protocol.filePath(kSavingProtocolMode)));
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ошибка"), kErrorSeverity));
    EXPECT_EQ(f.file(kSavingProtocolMode),
              fixture("saving_header_only.txt") + encodeWindows1251(QStringLiteral("Ошибка: 1. Ошибка.\r\n")).bytes);
}

// A file that cannot be written is reported to the caller; the entry still
// counts, so an error still stops the save.
TEST(ProtocolFile, UnwritableFileIsReportedAndTheEntryStillCounts) {
    ProtocolFixture f;
    // A folder where the file should be: neither a start nor an append can write it.
    ASSERT_TRUE(QDir().mkpath(f.protocol.filePath(kSavingProtocolMode)));
    ProtocolCall start = ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки"));
    const ProtocolWriteResult started = f.protocol.WriteProtocol(start);
    EXPECT_FALSE(started.written);
    EXPECT_FALSE(started.problem.isEmpty());
    const ProtocolWriteResult appended =
        f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ошибка"), kErrorSeverity));
    EXPECT_FALSE(appended.written);
    EXPECT_FALSE(appended.problem.isEmpty());
    EXPECT_EQ(f.protocol.lProtocolErrors(), 1);
}

TEST(ProtocolFile, SkippedReadBackKeepsThePreviousText) {
    ProtocolFixture f;
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    const QString afterStart = f.protocol.sProtocolText();
    ProtocolCall quiet = ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ошибка"), kErrorSeverity);
    quiet.bSkipReadBack = true;
    EXPECT_TRUE(f.protocol.WriteProtocol(quiet).written);
    EXPECT_EQ(f.protocol.sProtocolText(), afterStart);
    EXPECT_NE(f.file(kSavingProtocolMode), encodeWindows1251(afterStart).bytes);

    // The next read-back holds the whole file again, the skipped entry and a
    // line written by someone else included.
    QFile other(f.protocol.filePath(kSavingProtocolMode));
    ASSERT_TRUE(other.open(QIODevice::Append));
    other.write(encodeWindows1251(QStringLiteral("Чужая строка\r\n")).bytes);
    other.close();
    f.protocol.WriteProtocol(ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Ещё"), kErrorSeverity));
    EXPECT_EQ(f.protocol.sProtocolText(), decodeWindows1251(f.file(kSavingProtocolMode)));
    EXPECT_TRUE(f.protocol.sProtocolText().endsWith(
        QStringLiteral("Ошибка: 1. Ошибка.\r\nЧужая строка\r\nОшибка: 2. Ещё.\r\n")));
}

// A character the code page cannot hold is written as "?" and named to the
// caller, never dropped silently; the rest of the entry stays.
TEST(ProtocolFile, UnencodableCharacterIsWrittenAsQuestionMarkAndReported) {
    ProtocolFixture f;
    f.protocol.WriteProtocol(ProtocolCall::start(kSavingProtocolMode, QStringLiteral("Настройки")));
    const ProtocolWriteResult result = f.protocol.WriteProtocol(
        ProtocolCall::freeText(kSavingProtocolMode, QStringLiteral("Поле \u2603 и \U0001F600 конец"), kErrorSeverity));
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.problem.contains(QStringLiteral("2603"))) << result.problem.toStdString();
    EXPECT_TRUE(f.file(kSavingProtocolMode)
                    .endsWith(encodeWindows1251(QStringLiteral("Ошибка: 1. Поле ? и ? конец.\r\n")).bytes));
}

}  // namespace
}  // namespace veredan
