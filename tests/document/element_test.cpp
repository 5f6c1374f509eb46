/*
 * Checks the link between element numbers, field definitions and the widgets that stand for them.
 * A number combines a copy and a field index; the registry keeps up to four widgets under it, and
 * a lookup picks one by part code, consulting the field's control kind when the main part is asked
 * for. The way back, from widget to number, goes through a property on the widget. The last tests
 * cover the choice of control from a field's kind and size, which needs no widgets.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

#include "document/document_definition.h"
#include "document/element_numbers.h"
#include "document/element_registry.h"

namespace veredan {
namespace {

TEST(ElementNumbers, CombineCopyAndFieldIndex) {
    struct Case { int copy; int field; int number; };
    // The number is (copy - 1) * 1000 + field: copy 31 of field 58 gives 30 * 1000 + 58 = 30058,
    // and for copy 1 the number equals the field index.
    const Case cases[] = {
        {1, 0, 0}, {1, 58, 58}, {31, 58, 30058}, {2, 1, 1001}, {1, 99, 99}, {271, 5, 270005},
        {300, 999, 299999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elementNumber(c.copy, c.field), c.number);
        EXPECT_EQ(copyOfElement(c.number), c.copy);
        EXPECT_EQ(fieldIndexOfElement(c.number), c.field);
    }
}

TEST(ElementNumbers, RefuseCopiesAndNumbersOutOfRange) {
    // Copies run from 1 to 300 and field indexes from 0 to 999, so valid numbers are 0 to 299999.
    // The copy 2147483647 has to be refused by its range, since multiplying it by 1000 would
    // overflow an int.
    for (auto [copy, field] : {std::pair{0, 0}, {301, 0}, {-1, 5}, {1, -1}, {1, 1000}, {2147483647, 0}})
        EXPECT_EQ(elementNumber(copy, field), kNoElement) << copy << " " << field;
    for (int number : {-1, -1000, 300000, 2147483647}) {
        EXPECT_EQ(copyOfElement(number), -1);
        EXPECT_EQ(fieldIndexOfElement(number), -1);
    }
}

// A page stand-in: controls created by the test and registered as the page
// builder registers them.
class ElementAccess : public ::testing::Test {
protected:
    // A definition built anew for each test, so a test may change its lists without affecting the
    // others. The page is declared last and therefore destroyed first, taking its child widgets
    // with it while the registry still exists.
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    ElementRegistry registry;
    QWidget page;

    // The page becomes the parent and owns the widget, so tests do not delete what they make.
    template <typename W>
    W* make() { return new W(&page); }

    QWidget* main(int number) { return elementControl(d, registry, number, kElementMain); }
};

TEST_F(ElementAccess, AnswersTheRegisteredControlsOfAnElement) {
    auto* title = make<QLineEdit>();          // 0: ТЛНомер, one line
    auto* points = make<QTableView>();        // 58: ЧТочки, copy 1
    auto* pointsCopy31 = make<QTableView>();  // 30058: ЧТочки, copy 31
    auto* basis = make<QPlainTextEdit>();     // 1001: field 1 of copy 2, three lines
    auto* computedCaption = make<QLabel>();   // 99: ИНФСвед, computed
    auto* template17 = make<QLineEdit>();     // 17: ШБТитульный, with a browse button
    auto* caption17 = make<QLabel>();
    auto* note17 = make<QLabel>();
    auto* browse17 = make<QPushButton>();
    // The four places of an entry are main control, caption, note and button, in that order; an
    // empty place means that this part was not created.
    ASSERT_TRUE(registry.add(0, {title, {}, {}, {}}));
    ASSERT_TRUE(registry.add(58, {points, {}, {}, {}}));
    ASSERT_TRUE(registry.add(30058, {pointsCopy31, {}, {}, {}}));
    ASSERT_TRUE(registry.add(1001, {basis, {}, {}, {}}));
    ASSERT_TRUE(registry.add(99, {{}, computedCaption, {}, {}}));
    ASSERT_TRUE(registry.add(17, {template17, caption17, note17, browse17}));

    struct Case { int number; int part; QWidget* control; };
    const Case cases[] = {
        {0, kElementMain, title},
        {58, kElementMain, points},
        {30058, kElementMain, pointsCopy31},
        {1001, kElementMain, basis},
        {99, kElementCaption, computedCaption},
        {17, kElementMain, template17},
        {17, kElementCaption, caption17},
        {17, kElementNote, note17},
        {17, kElementButton, browse17},
        {0, kElementCaption, nullptr},  // not created
        {17, 4, nullptr},               // another part code
        {17, -1, nullptr},
        {-1, kElementMain, nullptr},
        {300000, kElementMain, nullptr},
        {500, kElementMain, nullptr},   // a field index past the fields
        {1058, kElementMain, nullptr},  // copy 2 of ЧТочки was not built
    };
    for (const Case& c : cases)
        EXPECT_EQ(elementControl(d, registry, c.number, c.part), c.control) << c.number << " " << c.part;

    // A number outside the range gives the variant's empty state, which differs from the empty
    // text that a computed field answers.
    const ElementValue nothing = Элемент(d, registry, -1, kElementMain);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(nothing));
}

TEST_F(ElementAccess, ComputedFieldsAnswerAnEmptyTextNotAControl) {
    // A main control is registered for the computed field on purpose: the lookup must still answer
    // the empty text, so the field's kind outranks the registry.
    ASSERT_TRUE(registry.add(99, {make<QLineEdit>(), make<QLabel>(), {}, {}}));
    // elementNumber(300, 121) is 299121, for which nothing is registered. It answers the empty
    // text as well, because the answer depends on the field and not on the copy.
    for (int number : {99, 115, 121, elementNumber(300, 121)}) {
        const ElementValue value = Элемент(d, registry, number, kElementMain);
        ASSERT_TRUE(std::holds_alternative<QString>(value)) << number;
        EXPECT_TRUE(std::get<QString>(value).isEmpty());
    }
    EXPECT_NE(elementControl(d, registry, 99, kElementCaption), nullptr);
}

TEST_F(ElementAccess, UnknownControlKindsAnswerNothing) {
    d.sFieldControlKinds[0] = "текст";  // kinds are compared exactly
    // Both parts are registered, so a null main control can come only from the unknown kind; the
    // caption is found regardless of the kind.
    ASSERT_TRUE(registry.add(0, {make<QLineEdit>(), make<QLabel>(), {}, {}}));
    EXPECT_EQ(main(0), nullptr);
    EXPECT_NE(elementControl(d, registry, 0, kElementCaption), nullptr);
}

TEST_F(ElementAccess, NumbersComeBackFromTheControls) {
    auto* grid = make<QTableView>();
    auto* caption = make<QLabel>();
    auto* check = make<QCheckBox>();
    ASSERT_TRUE(registry.add(270005, {grid, caption, {}, {}}));
    ASSERT_TRUE(registry.add(5, {check, {}, {}, {}}));
    // The main control and the caption of one element carry the same number, so either leads back
    // to it.
    EXPECT_EQ(ЭлементНомер(grid), 270005);
    EXPECT_EQ(ЭлементНомер(caption), 270005);
    EXPECT_EQ(ЭлементНомер(check), 5);

    QLineEdit overlayEditor(&page);
    // An object name does not make a widget an element; without the number property the answer is
    // -1.
    overlayEditor.setObjectName("txtEdit");
    EXPECT_EQ(ЭлементНомер(&overlayEditor), -1);
    EXPECT_EQ(ЭлементНомер(nullptr), -1);
    // The property's content is checked too: 300000 is one past the highest number, and "word" is
    // not a number.
    overlayEditor.setProperty(kElementNumberProperty, 300000);
    EXPECT_EQ(ЭлементНомер(&overlayEditor), -1);
    overlayEditor.setProperty(kElementNumberProperty, "word");
    EXPECT_EQ(ЭлементНомер(&overlayEditor), -1);
}

TEST_F(ElementAccess, RefusesNumbersOutOfRangeAndForgetsDestroyedControls) {
    auto* edit = make<QLineEdit>();
    EXPECT_FALSE(registry.add(-1, {edit, {}, {}, {}}));
    EXPECT_FALSE(registry.add(300000, {edit, {}, {}, {}}));
    // A refused add must leave no number on the widget, or the widget would later claim an element
    // that the registry does not know.
    EXPECT_EQ(ЭлементНомер(edit), -1);
    EXPECT_EQ(registry.size(), 0);

    ASSERT_TRUE(registry.add(0, {edit, {}, {}, {}}));
    EXPECT_EQ(main(0), edit);
    // The registry does not own its widgets. After one is destroyed elsewhere, the lookup must
    // answer null and not a dangling pointer.
    delete edit;
    EXPECT_EQ(main(0), nullptr);

    ASSERT_TRUE(registry.add(3, {make<QComboBox>(), {}, {}, {}}));
    registry.remove(3);
    EXPECT_EQ(main(3), nullptr);
    // A removed number is free again and can be registered with a new widget.
    ASSERT_TRUE(registry.add(3, {make<QComboBox>(), {}, {}, {}}));
    registry.clear();
    EXPECT_EQ(main(3), nullptr);
}

TEST(MainControl, FollowsTheControlKindAndTheCurrentSize) {
    struct Case { const char* kind; const char* size; MainControl control; };
    // For the kinds that can take several lines, only the size "1" gives a one-line box; "0"
    // counts as multi-line. "ТекстН" stays one line even with size 3, and a kind that is not known
    // gives None.
    const Case cases[] = {
        {"Текст", "1", MainControl::OneLineText},
        {"Текст", "3", MainControl::MultiLineText},
        {"Текст", "0", MainControl::MultiLineText},
        {"ТекстДата", "1", MainControl::OneLineText},
        {"Обзор", "2", MainControl::MultiLineText},
        {"Шрифт", "1", MainControl::OneLineText},
        {"Цвет", "1", MainControl::OneLineText},
        {"Исправить", "4", MainControl::MultiLineText},
        {"ТекстН", "3", MainControl::OneLineText},
        {"Надпись", "1", MainControl::Label},
        {"Разделитель", "1", MainControl::Line},
        {"Таблица", "10", MainControl::Grid},
        {"Комбо", "1", MainControl::Combo},
        {"Дата", "1", MainControl::DatePicker},
        {"ГалочкаДа", "1", MainControl::CheckBox},
        {"ГалочкаНет", "1", MainControl::CheckBox},
        {"Расчет", "0", MainControl::ComputedText},
        {"Кнопка", "1", MainControl::None},
        {"", "1", MainControl::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainControlOf(QString::fromUtf8(c.kind), QString::fromUtf8(c.size)), c.control) << c.kind << c.size;
}

TEST(MainControl, TextFieldWithSizeSetToOneTakesOneLine) {
    DocumentDefinition d = DocumentDefinition::buildBuiltin();
    // The built-in size of field 1 is not "1", so it starts as a multi-line box; the same call
    // answers differently once the size in the list has changed.
    EXPECT_EQ(mainControlOf(d.sFieldControlKinds[1], d.sFieldSizes[1]), MainControl::MultiLineText);
    d.sFieldSizes[1] = "1";  // as a "Размер" setting leaves it
    EXPECT_EQ(mainControlOf(d.sFieldControlKinds[1], d.sFieldSizes[1]), MainControl::OneLineText);
}

}  // namespace
}  // namespace veredan
