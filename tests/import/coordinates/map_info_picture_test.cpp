/*
 * Runs the import of a MapInfo window picture against fakes, with a temporary folder standing for
 * the program folder. The naming and type helpers are checked directly first. The later tests
 * drive the whole import through one fixture, which collects the prompts asked, the status texts,
 * the field writes and the commands sent to the map. Answers are queued before the run, in the
 * order in which the prompts will appear. An import that ends early must leave the field alone,
 * and a successful one must store the file's name in it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>

#include "coordinate_import_fakes.h"
#include "import/coordinates/map_info_picture.h"
#include "support/scripted_map_info.h"

namespace veredan::testing {
namespace {

// The prompt and status texts are compared whole with what the import asks and shows, so a change
// of wording there has to be made here too.
const QString kPictureQuestion = QStringLiteral(
    "Импортировать изображение окна карты из MapInfo? (Сначала откройте MapInfo, активируйте окно карты, установите "
    "масштаб, выберите нужный фрагмент карты, придайте окну необходимые размеры, нажмите кнопку Да в этом окне. Тип "
    "картинки по умолчанию: JPEG, тип выбирается на вкладке Содержание.)");
const QString kReplace = QStringLiteral("В этот раздел уже было вставлено изображение (картинка). Удалить ранее "
                                        "сохраненное изображение и импортировать другое изображение?");
const QString kPictureNotRunning = QStringLiteral(
    "Программа MapInfo не открыта. Откройте программу, активируйте окно карты, установите масштаб, выберите нужный "
    "фрагмент карты, придайте окну необходимые размеры и повторите попытку.");
const QString kPictureImportError = QStringLiteral("Произошла ошибка импорта.");
const QString kProgress = QStringLiteral("Идет импорт изображения окна карты из MapInfo...");
const QString kFailed = QStringLiteral("Ошибка вставки изображения окна карты из MapInfo.");
const QString kDone = QStringLiteral("Импорт изображения окна карты из MapInfo успешно завершен.");
constexpr int kPictureField = 65;   // КРЧертежЧертеж of the drawing's first copy
constexpr int kTypeSetting = 35;    // КРТипКартинки of the settings' first copy

// Section fields kept in a hash by element number. A missing key and an empty text are different
// answers: the first gives nullopt, the second an empty string.
class FakePictureFields final : public MapPictureFields {
public:
    std::optional<QString> fieldText(int element) const override {
        return texts.contains(element) ? std::optional<QString>(texts.value(element)) : std::nullopt;
    }
    void setFieldText(int element, const QString& text) override {
        texts.insert(element, text);
        // Counts calls, so that storing the same text again still shows up where comparing the
        // texts would not.
        ++writes;
    }
    QString planName() const override { return plan; }

    // Both fields exist but are empty, so a run with no further setup asks no replace question and
    // uses the JPEG type.
    QHash<int, QString> texts{{kPictureField, QString()}, {kTypeSetting, QString()}};
    QString plan = QStringLiteral("План 1");
    int writes = 0;
};

// One import with its own fakes and folder. A test builds a new one for each case, so answers,
// transcripts and files don't carry over.
struct PictureRun {
    FakeCoordinateHost host;
    FakePictureFields fields;
    ScriptedPrompts prompts;
    RecordingStatusSink status;
    ScriptedMapInfo map;
    QTemporaryDir program;

    // Only composes the path. A test that needs a file there beforehand has to create the folder
    // itself.
    QString rasters() const { return QDir(program.path()).filePath(QStringLiteral("Растры")); }
    void run() {
        MapPictureContext context{host, fields, prompts, status, map, program.path()};
        ImportMapInfoWindowPicture(context);
    }
};

TEST(MapInfoPicture, BaseNamesCannotLeaveTheRastersFolderOrEndTheStatement) {
    // The expected names show the rules: outer blanks, quotes, the star and characters such as : <
    // > | ? are dropped, and folders before the last slash are cut. A dot ends the name, so "План
    // 1.2" with "Чертеж" gives "План 1" and the caption goes with the part after the dot.
    const struct {
        const char* plan;
        const char* caption;
        const char* base;
    } cases[] = {
        {"  План 1 ", "Чертеж*", "План 1 Чертеж"},
        {"План \"А\"", "Чертеж 2", "План А Чертеж 2"},
        {"../../etc/План", "Чертеж", "План Чертеж"},
        {"План 1.2", "Чертеж", "План 1"},
        {"План:<1>|?", "Чертеж", "План1 Чертеж"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapPictureBaseName(QString::fromUtf8(c.plan), QString::fromUtf8(c.caption)), QString::fromUtf8(c.base))
            << c.plan;
    }
}

TEST(MapInfoPicture, TheFirstFreeNameAndWhatTheFieldStores) {
    QTemporaryDir program;
    const QDir rasters(QDir(program.path()).filePath(QStringLiteral("Растры")));
    ASSERT_TRUE(QDir().mkpath(rasters.path()));
    // A blank stands between the base name and the extension. Numbered names keep that blank and
    // add another before the bracket, hence the two spaces in "П  (1)".
    EXPECT_EQ(FreeMapPicturePath(program.path(), "П", "JPEG"), rasters.filePath("П .jpeg"));
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement. Its mere existence makes the name taken.
    QFile(rasters.filePath("П .jpeg")).open(QIODevice::WriteOnly);
    QFile(rasters.filePath("П  (1).jpeg")).open(QIODevice::WriteOnly);
    EXPECT_EQ(FreeMapPicturePath(program.path(), "П", "JPEG"), rasters.filePath("П  (2).jpeg"));
    // The extension is part of the name tested, so the two JPEG files don't push the PNG to a
    // number.
    EXPECT_EQ(FreeMapPicturePath(program.path(), "П", "PNG"), rasters.filePath("П .png"));
    EXPECT_EQ(StoredMapPictureName(rasters.filePath("П .png"), program.path()), QStringLiteral("П .png"));
    // "Растры2" begins with the same letters as the rasters folder but is another folder, so a
    // bare prefix comparison would fail here. A path outside the folder is stored in full.
    EXPECT_EQ(StoredMapPictureName(program.path() + "/Растры2/П .png", program.path()), program.path() + "/Растры2/П .png");
    // Letter case doesn't matter for the known types. Blanks do: " PNG" isn't recognised and falls
    // back to JPEG, as do empty and unknown settings.
    for (const char* setting : {"png", "PNG", "bmp", "Wmf"}) EXPECT_NE(MapPictureType(setting), "JPEG") << setting;
    for (const char* setting : {"", "gif", "JPG", " PNG"}) EXPECT_EQ(MapPictureType(setting), "JPEG") << setting;
}

TEST(MapInfoPicture, EveryEndingWithoutAPictureLeavesTheField) {
    struct Case {
        const char* what;
        std::function<void(PictureRun&)> setUp;
        // The exact prompts in order. The last one also decides below whether an Ok must be
        // queued.
        QStringList asked;
        QStringList statuses;
    };
    const QString sectionMissing = QStringLiteral("Этот раздел не был добавлен. Сначала добавьте раздел кнопкой "
                                                  "\"Добавить раздел\" в панели инструментов, после чего повторите операцию.");
    const QString noPictureField = QStringLiteral("В этот раздел невозможно вставить изображение (картинку) из MapInfo. "
                                                  "Выберите любой графический раздел и повторите операцию.");
    const std::vector<Case> cases{
        {"the copy is not in the plan", [](PictureRun& run) { run.host.present = false; }, {sectionMissing}, {}},
        {"a section without a picture field", [](PictureRun& run) { run.host.tabKey = run.host.tabCaption = "Титульный"; },
         {noPictureField}, {}},
        {"No to replacing a picture",
         [](PictureRun& run) {
             run.fields.texts[kPictureField] = "старый.jpeg";
             answer(run.prompts, Answer::No);
         },
         {kReplace}, {}},
        {"No to the question", [](PictureRun& run) { answer(run.prompts, Answer::No); }, {kPictureQuestion}, {}},
        {"MapInfo not running",
         [](PictureRun& run) {
             answer(run.prompts, Answer::Yes);
             // This error code leads to the message that MapInfo is not open, while the different
             // code in the next case leads to the general import error.
             run.map.acquireErrors = {429};
         },
         {kPictureQuestion, kPictureNotRunning}, {kProgress, kFailed}},
        {"another failure of the hold",
         [](PictureRun& run) {
             answer(run.prompts, Answer::Yes);
             run.map.acquireErrors = {-2147418113};
         },
         {kPictureQuestion, kPictureImportError}, {kProgress, kFailed}},
        {"no file written",
         [](PictureRun& run) {
             answer(run.prompts, Answer::Yes);
             // With no picture data the statement itself is accepted, so the import has to notice
             // the lack of a file by itself.
             run.map.picture.clear();
         },
         {kPictureQuestion, kPictureImportError}, {kProgress, kFailed}},
        {"the statement rejected",
         [](PictureRun& run) {
             answer(run.prompts, Answer::Yes);
             // The rejected text must match the whole statement, and its path contains this run's
             // temporary folder. That is why it is built inside the setup function and not in the
             // table.
             run.map.rejected << QStringLiteral("Save Window FrontWindow() As \"%1\" Type \"JPEG\"")
                                     .arg(run.rasters() + "/План 1 Чертеж .jpeg");
         },
         {kPictureQuestion, kPictureImportError}, {kProgress, kFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureRun run;
        c.setUp(run);
        // A list ending in a message instead of a question needs one more answer, Ok. It is queued
        // after the setup's own answers because the message comes last.
        if (c.asked.last() != kReplace && c.asked.last() != kPictureQuestion) answer(run.prompts, Answer::Ok);
        // Taken after the setup, so a planted old picture name counts as the state to be kept.
        const QHash<int, QString> before = run.fields.texts;
        run.run();
        EXPECT_EQ(run.fields.texts, before);
        EXPECT_EQ(run.fields.writes, 0);
        EXPECT_EQ(run.prompts.asked(), c.asked);
        EXPECT_EQ(run.status.texts(), c.statuses);
        // Fails if the import stopped before a prompt that the case had prepared for.
        EXPECT_TRUE(run.prompts.allAnswered());
        // A hold that succeeded is let go; a failed one leaves nothing to let go.
        const bool held = c.statuses.size() == 2 && c.asked.last() == kPictureImportError &&
                          c.what != std::string_view("another failure of the hold");
        // Of the eight cases, only the missing file and the rejected statement get past the hold,
        // so these two expect one release and the other six none.
        EXPECT_EQ(run.map.transcript.count("release"), held ? 1 : 0);
    }
}

TEST(MapInfoPicture, APictureIsSavedUnderTheFirstFreeNameAndNamedInTheField) {
    struct Case {
        const char* what;
        QString setting;
        QString caption;
        QString existing;   // a file already in the rasters folder
        QString oldValue;   // the field's text before
        QString stored;
        QString type;
    };
    // With "План 1 Чертеж .jpeg" already on disk, the new file becomes "План 1 Чертеж  (1).jpeg".
    // In the replacement case the old name is only in the field and not on disk, so the new file
    // needs no number.
    const std::vector<Case> cases{
        {"the default type", "", "Чертеж", "", "", "План 1 Чертеж .jpeg", "JPEG"},
        {"PNG from the settings", "png", "Чертеж", "", "", "План 1 Чертеж .png", "PNG"},
        {"an unknown type", "gif", "Чертеж", "", "", "План 1 Чертеж .jpeg", "JPEG"},
        {"a star in the caption", "", "Чертеж*", "", "", "План 1 Чертеж .jpeg", "JPEG"},
        {"the first name taken", "", "Чертеж", "План 1 Чертеж .jpeg", "", "План 1 Чертеж  (1).jpeg", "JPEG"},
        {"a picture replaced", "", "Чертеж", "", "старый.jpeg", "План 1 Чертеж .jpeg", "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureRun run;
        run.fields.texts[kTypeSetting] = c.setting;
        run.fields.texts[kPictureField] = c.oldValue;
        run.host.tabCaption = c.caption;
        if (!c.existing.isEmpty()) {
            QDir().mkpath(run.rasters());
            // The file object ends with this block, which closes it and flushes its content before
            // the import looks at the folder.
            QFile old(run.rasters() + "/" + c.existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // A filled field brings the replace question first, so two Yes answers are needed,
        // followed by Ok for the closing message.
        if (!c.oldValue.isEmpty()) answer(run.prompts, Answer::Yes);
        answer(run.prompts, Answer::Yes);
        answer(run.prompts, Answer::Ok);
        run.run();
        const QString path = run.rasters() + "/" + c.stored;
        EXPECT_EQ(run.fields.texts[kPictureField], c.stored);
        // QFileInfo gives size 0 for a missing file, so this proves both that the file exists and
        // that it has content.
        EXPECT_TRUE(QFileInfo(path).size() > 0);
        // Comparing the whole transcript also rules out a second save and a release before the
        // save.
        EXPECT_EQ(run.map.transcript,
                  (QStringList{"acquire", QStringLiteral("Do Save Window FrontWindow() As \"%1\" Type \"%2\"").arg(path, c.type),
                               "release"}));
        EXPECT_EQ(run.status.texts(), (QStringList{kProgress, kDone}));
        EXPECT_EQ(run.prompts.asked().last(),
                  QStringLiteral("Изображение окна карты было успешно сохранено в файле: %1 . Это имя файла внесено в поле "
                                 "имени файла изображения в этом разделе. При печати изображение будет вставлено в "
                                 "текстовый документ, расположено так, как предусмотрено для графических изображений в "
                                 "шаблоне документа.")
                      .arg(path));
        if (!c.existing.isEmpty()) {
            QFile old(run.rasters() + "/" + c.existing);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            // The earlier file must keep its bytes; a new picture gets another name instead of
            // overwriting it.
            EXPECT_EQ(old.readAll(), QByteArray("old"));
        }
    }
}

TEST(MapInfoPicture, AQuoteInThePlanNameCannotRewriteTheStatement) {
    PictureRun run;
    // Put into the statement unchanged, this name would close the quoted path and add a type of
    // its own. With the quotes dropped, its words simply become part of the file name.
    run.fields.plan = QStringLiteral("План\" Type \"BMP");
    answer(run.prompts, Answer::Yes);
    answer(run.prompts, Answer::Ok);
    run.run();
    // Stops the test on another length, since the next check indexes the second entry.
    ASSERT_EQ(run.map.transcript.size(), 3);
    EXPECT_EQ(run.map.transcript[1],
              QStringLiteral("Do Save Window FrontWindow() As \"%1/План Type BMP Чертеж .jpeg\" Type \"JPEG\"")
                  .arg(run.rasters()));
    EXPECT_EQ(run.fields.texts[kPictureField], QStringLiteral("План Type BMP Чертеж .jpeg"));
}

}  // namespace
}  // namespace veredan::testing
