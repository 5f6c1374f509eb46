/*
 * Checks what BrowseFieldValue does with a field, which depends on the field's key: a template
 * file dialog, a colour, a font, a folder or a hand-over to the choosers. A test queues the
 * answers in the scripted prompts first, then browses, because the call runs its dialogs to the
 * end before it returns. The outcome is read from the field's text, the recorded requests, the
 * status texts, the stored iTmpExt and the remembered sTmpPath. The two pure helpers,
 * templateFilterIndex and preselectedFontFamily, are also checked directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>

#include "document/element_numbers.h"
#include "document/pages_fixture.h"
#include "editing/field_browse.h"
#include "platform/file_choosing.h"
#include "support/temp_home.h"
#include "editing/temp_home_picker_host.h"

namespace veredan::testing {
namespace {

using BrowseHost = TempHomePickerHost;

// Used twice, as the folder made under the temporary home and as the name handed to
// BrowseFieldValue. The two must agree, or a template from that folder would not be stored by its
// bare name.
const QString kTemplates = QStringLiteral("Шаблоны ВРД");

// Opens no dialog and only notes the element numbers, so a test can check which chooser a field
// was sent to and with which element.
struct RecordingChoosers final : FieldChoosers {
    void choosePictureFile(int element) override { pictures.append(element); }
    void chooseClassifierDatabase(int element) override { databases.append(element); }
    QList<int> pictures, databases;
};

// The host is built from f, so f must stay declared before it.
struct BrowseFixture {
    PagesFixture f;
    BrowseHost host{f};
    RecordingChoosers choosers;

    int element(const QString& key) const { return elementNumber(1, f.field(key)); }
    // The marker keeps an element without a text apart from a field whose text is empty.
    QString text(const QString& key) const { return f.pages->fieldText(element(key)).value_or("<none>"); }
    // ASSERT_TRUE returns from this helper only; the calling test carries on after a failure.
    void setText(const QString& key, const QString& text) { ASSERT_TRUE(f.pages->setFieldText(element(key), text)); }
    void browse(const QString& key) { BrowseFieldValue({*f.pages, host, f.settings, choosers, kTemplates}, element(key)); }
    // Creates the folder as a side effect. A test that never calls templates() therefore runs
    // without a templates folder and sees the fallback to the home folder.
    QString folder(const QString& relative) const {
        QDir(host.home.path()).mkpath(relative);
        return host.home.file(relative);
    }
    QString templates() const { return folder(kTemplates); }
};

// The extension in the field wins over the stored index, in any letter case: "ЧЕРТЕЖ.DOT" with a
// stored 4 gives 1. Without a template extension the stored index counts, so "a.doc" with 3 gives
// 3, and the dot of a folder name is ignored, so "папка.ott/файл" with 2 gives 2. Nothing stored
// gives 1, a stored empty string gives 0 and a stored 7 goes back to 1.
TEST(FieldBrowse, TemplateFilterFollowsTheFieldsExtensionOrTheStoredIndex) {
    const struct {
        QString text;
        std::optional<QString> stored;
        int index;
    } cases[] = {
        {"/x/Титул.ott", std::nullopt, 3}, {"ЧЕРТЕЖ.DOT", QString("4"), 1}, {"a.Xlt", QString("1"), 2},
        {"", std::nullopt, 1},             {"", QString(""), 0},            {"", QString("7"), 1},
        {"a.doc", QString("3"), 3},        {"папка.ott/файл", QString("2"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templateFilterIndex(c.text, c.stored), c.index) << c.text.toStdString();
}

TEST(FieldBrowse, OttTemplateOpensTheThirdFilterInTheRememberedFolder) {
    BrowseFixture b;
    const QString remembered = b.folder(QStringLiteral("мои шаблоны"));
    // This folder exists, so the dialog must start there and not in the folder named by the
    // field's own path.
    b.host.remembered.sTmpPath = remembered;
    b.setText(QStringLiteral("ШБТитульный"), QStringLiteral("/где-то/Титул.OTT"));
    b.f.prompts.then(ScriptedPrompts::Cancelled{});
    b.browse(QStringLiteral("ШБТитульный"));

    // Stops the test here when no dialog was opened, since the next line takes the first request.
    ASSERT_EQ(b.f.prompts.fileRequests().size(), 1u);
    const FileDialogRequest& request = b.f.prompts.fileRequests()[0];
    EXPECT_EQ(request.title, QStringLiteral("Открыть"));
    EXPECT_EQ(request.filterIndex, 3);
    // filterIndex counts from 1 and the list from 0, so index 3 and value(2) mean the same filter.
    EXPECT_EQ(qtFileFilters(request.filter).value(2), QStringLiteral("Шаблоны документов Writer (*.ott)"));
    EXPECT_EQ(request.initialFolder, remembered);
    EXPECT_EQ(request.fileName, QStringLiteral("/где-то/Титул.OTT"));
    EXPECT_EQ(b.f.status.texts(), (QStringList{"Выберите файл шаблона...", "Файл шаблона не был выбран."}));
    EXPECT_EQ(b.text(QStringLiteral("ШБТитульный")), QStringLiteral("/где-то/Титул.OTT"));
    // The setting was absent at the start, and a cancelled dialog must not create it.
    EXPECT_EQ(b.f.settings.value(kUserSection, "iTmpExt", "<none>"), "<none>");
}

TEST(FieldBrowse, TemplateOfTheTemplatesFolderIsStoredByName) {
    BrowseFixture b;
    const QString templates = b.templates();
    const QString elsewhere = b.folder(QStringLiteral("копии"));
    const QString workingFolder = QDir::currentPath();
    // Only the path is formed here; unlike folder(), this creates nothing.
    b.host.remembered.sTmpPath = b.host.home.file(QStringLiteral("пропавшая"));

    // The second argument is the filter the dialog reports as chosen. The file itself is never
    // created: a template choice is judged by its folder and name.
    b.f.prompts.thenFiles({templates + QStringLiteral("/Чертеж.dot")}, 1);
    b.browse(QStringLiteral("ШБЧертеж"));
    EXPECT_EQ(b.f.prompts.fileRequests().at(0).initialFolder, templates);  // a missing folder falls back
    EXPECT_EQ(b.text(QStringLiteral("ШБЧертеж")), QStringLiteral("Чертеж.dot"));
    EXPECT_EQ(b.f.settings.value(kUserSection, "iTmpExt"), "1");
    // The missing folder is replaced by the one the file was chosen from.
    EXPECT_EQ(b.host.remembered.sTmpPath, templates);
    EXPECT_EQ(b.f.status.last(), QStringLiteral("Выбран файл шаблона: Чертеж.dot"));

    // The same name through another folder keeps its full path; the chosen filter is stored.
    b.f.prompts.thenFiles({elsewhere + QStringLiteral("/Чертеж.XLT")}, 2);
    b.browse(QStringLiteral("ШБЧертеж"));
    EXPECT_EQ(b.f.prompts.fileRequests().at(1).initialFolder, templates);
    EXPECT_EQ(b.f.prompts.fileRequests().at(1).filterIndex, 1);  // the field's "dot"
    EXPECT_EQ(b.text(QStringLiteral("ШБЧертеж")), elsewhere + QStringLiteral("/Чертеж.XLT"));
    EXPECT_EQ(b.f.settings.value(kUserSection, "iTmpExt"), "2");
    // The remembered folder follows the last choice, even when that choice lies outside the
    // templates folder.
    EXPECT_EQ(b.host.remembered.sTmpPath, elsewhere);
    // The process's working folder is never changed.
    EXPECT_EQ(QDir::currentPath(), workingFolder);
}

TEST(FieldBrowse, OtherExtensionAsksAndNoKeepsTheFieldButRemembersTheFolder) {
    BrowseFixture b;
    const QString other = b.folder(QStringLiteral("документы"));
    b.setText(QStringLiteral("ШБУчасток"), QStringLiteral("старый.dot"));
    // The answers are queued in the order they are asked for: the file dialog first, then the
    // question about the extension.
    b.f.prompts.thenFiles({other + QStringLiteral("/план.doc")}).then(Answer::No);
    b.browse(QStringLiteral("ШБУчасток"));
    ASSERT_EQ(b.f.prompts.messages().size(), 1u);
    const MessageRequest& question = b.f.prompts.messages()[0];
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Файл шаблона MS Word должен иметь расширение \"dot\"")));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_EQ(question.icon, MessageIcon::Exclamation);
    // The second of the Yes and No buttons is the default, so pressing Enter without reading
    // refuses the file.
    EXPECT_EQ(question.defaultButton, 2);
    EXPECT_EQ(b.text(QStringLiteral("ШБУчасток")), QStringLiteral("старый.dot"));
    // The folder is remembered although the file was refused, so the next dialog opens where the
    // user last looked.
    EXPECT_EQ(b.host.remembered.sTmpPath, other);
    EXPECT_EQ(b.f.status.last(), QStringLiteral("Файл шаблона не был выбран."));

    // Yes takes it; an empty choice warns.
    b.f.prompts.thenFiles({other + QStringLiteral("/план.doc")}).then(Answer::Yes);
    b.browse(QStringLiteral("ШБУчасток"));
    EXPECT_EQ(b.text(QStringLiteral("ШБУчасток")), other + QStringLiteral("/план.doc"));
    // A name of blanks alone counts as no choice. It brings up a warning, which needs its own Ok
    // in the queue.
    b.f.prompts.thenFiles({QStringLiteral("  ")}).then(Answer::Ok);
    b.browse(QStringLiteral("ШБУчасток"));
    EXPECT_EQ(b.f.prompts.asked().last(), QStringLiteral("Файл не был выбран."));
    EXPECT_EQ(b.text(QStringLiteral("ШБУчасток")), other + QStringLiteral("/план.doc"));
    // An answer left in the queue would mean that an expected dialog or message never appeared.
    EXPECT_TRUE(b.f.prompts.allAnswered());
}

TEST(FieldBrowse, StoredFilterSevenOpensTheFirstFilter) {
    BrowseFixture b;
    // The field is given no text here, so the stored index decides; 7 is out of range and falls
    // back to 1.
    b.f.settings.setValue(kUserSection, "iTmpExt", "7");
    b.f.prompts.then(ScriptedPrompts::Cancelled{});
    b.browse(QStringLiteral("ШБОКС"));
    ASSERT_EQ(b.f.prompts.fileRequests().size(), 1u);
    EXPECT_EQ(b.f.prompts.fileRequests()[0].filterIndex, 1);
    EXPECT_EQ(b.f.prompts.fileRequests()[0].initialFolder, b.host.home.path());  // no templates folder
}

TEST(FieldBrowse, ColourIsWrittenAsADecimalNumber) {
    BrowseFixture b;
    // The colour answer is a plain integer, and the field receives its decimal digits, "255", not
    // a hexadecimal form.
    b.f.prompts.then(255);
    b.browse(QStringLiteral("МПЦветТочек"));
    EXPECT_EQ(b.text(QStringLiteral("МПЦветТочек")), QStringLiteral("255"));
    b.f.prompts.then(ScriptedPrompts::Cancelled{});
    b.browse(QStringLiteral("МПЦветТочек"));
    EXPECT_EQ(b.text(QStringLiteral("МПЦветТочек")), QStringLiteral("255"));
    EXPECT_EQ(b.f.status.last(), QStringLiteral("Цвет не был выбран."));
}

// A known family is matched without regard to case and returned in the list's own spelling. An
// empty name prefers Times New Roman, an unknown name takes the first family, and so does an empty
// name when Times New Roman is absent. An empty list gives an empty string.
TEST(FieldBrowse, FontDialogStartsAtTheFieldsFontInAnyCase) {
    const QStringList families{"DejaVu Sans", "Arial", "Times New Roman"};
    EXPECT_EQ(preselectedFontFamily(families, "arial"), "Arial");
    EXPECT_EQ(preselectedFontFamily(families, ""), "Times New Roman");
    EXPECT_EQ(preselectedFontFamily(families, "Нет такого"), "DejaVu Sans");
    EXPECT_EQ(preselectedFontFamily({"Arial"}, ""), "Arial");
    EXPECT_EQ(preselectedFontFamily({}, "arial"), "");

    BrowseFixture b;
    const QStringList system = QFontDatabase::families();
    // first() and last() below need at least one installed family.
    ASSERT_FALSE(system.isEmpty());
    const QString family = system.last();
    // Lower case on purpose: the dialog must still be asked for the family as the system spells
    // it.
    b.setText(QStringLiteral("МПШрифтУч"), family.toLower());
    b.f.prompts.then(ScriptedPrompts::Cancelled{});
    b.browse(QStringLiteral("МПШрифтУч"));
    EXPECT_EQ(b.f.prompts.asked().last(), QStringLiteral("<font> ") + family);
    EXPECT_EQ(b.text(QStringLiteral("МПШрифтУч")), family.toLower());  // Cancel changes nothing

    QFont chosen(system.first());
    // Size and weight are set only to show that neither reaches the field's text.
    chosen.setPointSize(17);
    chosen.setBold(true);
    b.f.prompts.then(chosen);
    b.browse(QStringLiteral("МПШрифтУч"));
    EXPECT_EQ(b.text(QStringLiteral("МПШрифтУч")), system.first());  // the family alone
}

TEST(FieldBrowse, FolderFieldsPicturesAndOtherKinds) {
    BrowseFixture b;
    const QString chosen = b.folder(QStringLiteral("планы"));
    b.f.prompts.then(chosen);
    b.browse(QStringLiteral("МППутьПлана"));
    EXPECT_EQ(b.text(QStringLiteral("МППутьПлана")), chosen);
    b.f.prompts.then(ScriptedPrompts::Cancelled{});
    b.browse(QStringLiteral("МППутьПлана"));
    EXPECT_EQ(b.text(QStringLiteral("МППутьПлана")), chosen);

    // The drawing's picture field goes to the picture chooser, with its own element.
    b.browse(QStringLiteral("КРЧертежЧертеж"));
    // Comparing the whole list proves one call with the right element, not merely that some call
    // was made.
    EXPECT_EQ(b.choosers.pictures, QList<int>{b.element(QStringLiteral("КРЧертежЧертеж"))});
    // A text field without a browse kind does nothing.
    b.browse(QStringLiteral("ТЛНомер"));
    EXPECT_TRUE(b.f.prompts.allAnswered());
    EXPECT_TRUE(b.choosers.databases.isEmpty());
}

// A key that begins with КР is not enough to reach the picture chooser. Two template fields are
// renamed to such keys while staying in their own sections, and both must still open the template
// file dialog.
TEST(FieldBrowse, KrKeyOutsideAGraphicSectionGetsTheTemplateDialog) {
    DocumentDefinition definition = DocumentDefinition::buildBuiltin();
    // The position is looked up by the old key, and the renaming has to come before PagesFixture
    // is built, because the fields are later found by their new keys.
    definition.sFieldKeys[definition.НомерЗакладки(QStringLiteral("ШБУчасток"))] = QStringLiteral("КРУчасток");
    definition.sFieldKeys[definition.НомерЗакладки(QStringLiteral("ШБЧертеж"))] = QStringLiteral("КРЧерт");
    PagesFixture f(definition);
    // BrowseFixture builds its pages from the default definition, so the pieces are put together
    // by hand here.
    BrowseHost host(f);
    RecordingChoosers choosers;
    f.prompts.then(ScriptedPrompts::Cancelled{}).then(ScriptedPrompts::Cancelled{});
    BrowseFieldValue({*f.pages, host, f.settings, choosers, kTemplates}, elementNumber(1, f.field(QStringLiteral("КРУчасток"))));
    BrowseFieldValue({*f.pages, host, f.settings, choosers, kTemplates}, elementNumber(1, f.field(QStringLiteral("КРЧерт"))));
    EXPECT_EQ(f.prompts.fileRequests().size(), 2u);
    EXPECT_TRUE(choosers.pictures.isEmpty());
}

}  // namespace
}  // namespace veredan::testing
