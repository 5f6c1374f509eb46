/*
 * Holds the main toolbar's design as constant tables: the buttons, the menus under them, and the
 * visibility changes to be made on top at load. The tables are tied together by the button key,
 * and a change to a menu item also by its 1-based position, so reordering a menu means adjusting
 * those positions. The tables are function-local statics, built on the first call and handed out
 * by reference, so a caller may keep the reference without copying. The information-panel function
 * stands apart and only interprets a setting's text.
 */
#include "shell/toolbar_layout.h"

#include "common/numbers.h"

#include <QHash>

namespace veredan {
namespace {

using S = ToolButtonStyle;

// The tool tips are Cyrillic literals and need fromUtf8; fromLatin1 would turn each byte into a
// character of its own.
ToolbarButtonDesign button(const char* key, const char* toolTip, S style, const char* picture,
                         bool shownInDesign = true) {
    return {QString::fromUtf8(key), QString::fromUtf8(toolTip), style, QString::fromUtf8(picture),
            shownInDesign};
}
// With its default empty key a separator cannot be told from the others. RSep carries a key, which
// lets toolbarLoadChanges hide it along with RAdd and RDel.
ToolbarButtonDesign separator(const char* key = "", bool shownInDesign = true) {
    return {QString::fromUtf8(key), QString(), S::Separator, QString(), shownInDesign};
}
// Text comes first and key second, the reverse of button(). Both are const char*, so the compiler
// does not notice a swap.
ToolbarMenuItemDesign item(const char* text, const char* key, bool shownInDesign = true) {
    return {QString::fromUtf8(text), QString::fromUtf8(key), shownInDesign};
}
ToolbarMenuItemDesign menuSeparator() { return {QStringLiteral("-"), QString(), true}; }

}  // namespace

const std::vector<ToolbarButtonDesign>& toolbarButtons() {
    // Letter case counts in a key: the button keyZip and the Save menu's keyZIP are two different
    // keys. The non-empty button keys are distinct among themselves, but a menu item may repeat
    // the key of its button, as in Open, Save and Print.
    static const std::vector<ToolbarButtonDesign> buttons = {
        button("New", "Создать (Ctrl+N)", S::Button, "New"),
        button("keyCrypt", "Шифрование", S::DropDown, "#7", false),
        button("Open", "Открыть... (Ctrl+O)", S::DropDown, "Open"),
        button("Save", "Сохранить (Ctrl+S)", S::DropDown, "Save"),
        separator(),
        button("keyChange", "Изменить версию XML-схемы", S::Button, "#41", false),
        button("keyV", "Выгрузить в XML...", S::Button, "#38"),
        button("keyVMP", "Выгрузить в XML все...", S::DropDown, "#38", false),
        button("keyVORV", "Выгрузить в XML...", S::DropDown, "#38", false),
        button("keyEDS1", "Подписать все", S::DropDown, "#51"),
        button("keyZip", "Создать ZIP-архив", S::Button, "#39"),
        button("keyZipORV", "Создать ZIP-архив", S::DropDown, "#39", false),
        button("keyMail", "Открыть окно обмена информацией с Росреестром", S::Button, "#52", false),
        separator(),
        button("Print", "Печать текущего раздела (Ctrl+P)", S::DropDown, "Print"),
        button("keyView", "Просмотр графики (F5)", S::Button, "IMG25"),
        separator(),
        button("Copy", "Копировать (Ctrl+C)", S::Button, "Copy"),
        button("Paste", "Вставить (Ctrl+V)", S::Button, "Paste"),
        button("Undo", "Отменить (Ctrl+Z)", S::Button, "Undo"),
        separator(),
        button("RAdd", "Добавить раздел", S::Button, "RAdd"),
        button("RDel", "Удалить раздел", S::Button, "RDel"),
        separator("RSep"),
        button("RowAdd", "Вставить строку", S::Button, "RowAdd"),
        button("RowDel", "Удалить строку", S::Button, "RowDel"),
        separator(),
        button("Calculate", "Рассчитать / заполнить (F9)", S::Button, "IMG19"),
        button("keyCopyFrom", "Копировать из другой вкладки...", S::Button, "#43"),
        button("keyCopyXML", "Копировать из...", S::Button, "#44", false),
        button("keySim", "Вставить символ", S::Button, "Small Caps"),
        button("keyRed", "Редактировать", S::Button, "#33", false),
        separator(),
        button("keyParameters", "Настройки", S::Button, "#50", false),
        button("keyUpdate", "Обновить программу", S::Button, "#55"),
        button("Help", "Руководство пользователя (F1)", S::Button, "Help"),
        button("keyPod", "Вкл/выкл. панель информации", S::Check, "#34"),
        button("keyPortal", "Вкл/выкл. панель обмена информацией с Росреестром", S::Check, "#53", false),
    };
    return buttons;
}

// The DropDown style does not imply a designed menu: keyCrypt, keyVMP, keyVORV, keyEDS1 and
// keyZipORV get the empty list here. All five are hidden, either by design or by the load changes.
const std::vector<ToolbarMenuItemDesign>& toolbarMenuItems(const QString& buttonKey) {
    // Separators and items hidden by design take up a position too. The Save menu therefore has
    // nine, with the hidden all_InXML at 5 and keyZIP at 9; a new item in the middle shifts what
    // toolbarLoadChanges refers to.
    static const QHash<QString, std::vector<ToolbarMenuItemDesign>> menus = {
        {QStringLiteral("Open"),
         {
             item("Открыть...", "Open"),
             item("Открыть редактор XML...", "OpenEdit"),
             item("Открыть XSD-схему", "keyXCD"),
             menuSeparator(),
             item("Импорт координат...", "ImpToch"),
             item("Импорт сведений из XML-файла...", "ImpXML"),
             item("Вставить растр...", "ImpPic", false),
             item("Импорт координат из MapInfo", "ImpMI"),
             item("Импорт изображения из MapInfo", "ImpPicMI"),
             menuSeparator(),
             item("Вставить растр из файла...", "InsPic"),
             item("Вставить растр из раздела...", "VstPic"),
             item("Вставить растр из плана (проекта, карты)... ", "VstMP"),
         }},
        {QStringLiteral("Save"),
         {
             item("Сохранить", "Save"),
             item("Сохранить как...", "SaveAs"),
             menuSeparator(),
             item("Экспортировать...", "keyExp"),
             item("Выгрузить в XML...", "all_InXML", false),
             menuSeparator(),
             item("Подписать файл...", "keyEDS"),
             item("Проверить ЭЦП...", "keyREDS"),
             item("Создать ZIP-архив", "keyZIP"),
         }},
        {QStringLiteral("Print"),
         {
             item("Печать текущего раздела в Word", "PrintOne"),
             item("Печать в Word...", "Print"),
             item("Соединить документы Word", "wStick"),
             menuSeparator(),
             item("Печать текущего раздела в Excel", "PrintOneEx"),
             menuSeparator(),
             item("Печать текущего раздела в Writer", "PrintOneOO"),
             item("Печать в Writer...", "PrintOO"),
             item("Соединить документы Writer", "wStickOO"),
             menuSeparator(),
             item("Открыть шаблон", "keyOpenTmp"),
             item("Преобразовать в формат pdf...", "keyPDF"),
         }},
    };
    // Static because the function returns a reference; an ordinary local list would be gone after
    // the return.
    static const std::vector<ToolbarMenuItemDesign> none;
    const auto found = menus.constFind(buttonKey);
    // Both branches are const lvalues of the same type, so the result is a reference to the stored
    // list and nothing is copied.
    return found == menus.constEnd() ? none : *found;
}

const std::vector<ToolbarVisibilityChange>& toolbarLoadChanges() {
    using T = ToolbarVisibilityChange::Target;
    // Position 0 is a filler for buttons, as menu positions start at 1.
    const auto hideButton = [](const char* key) {
        return ToolbarVisibilityChange{T::Button, QString::fromLatin1(key), 0, false};
    };
    const auto hideItem = [](const char* key, int position) {
        return ToolbarVisibilityChange{T::MenuItem, QString::fromLatin1(key), position, false};
    };
    // The positions follow the designed menus. In Save, 6 to 9 are the second separator, keyEDS,
    // keyREDS and keyZIP; in Open, 2 and 3 are OpenEdit and keyXCD. keyParameters is the one entry
    // that becomes visible, since its design has it hidden.
    static const std::vector<ToolbarVisibilityChange> changes = {
        hideButton("RAdd"),
        hideButton("RDel"),
        hideButton("RSep"),
        hideButton("keyCopyFrom"),
        {T::Button, QStringLiteral("keyParameters"), 0, true},
        hideItem("Save", 9),
        hideButton("keyEDS1"),
        hideButton("keyZip"),
        hideItem("Save", 7),
        hideItem("Save", 6),
        hideItem("Save", 8),
        hideItem("Open", 2),
        hideItem("Open", 3),
        hideButton("keyV"),
    };
    return changes;
}

bool informationPanelPressed(const QString& storedValue) {
    // The added 0 gives an empty setting a number to read: it becomes "0" and means off, while "1"
    // becomes "01" and means on. "10" reads as 10, and "-1" becomes "0-1" with the leading number
    // 0, so both mean off.
    return ReadLeadingNumber(QStringLiteral("0") + storedValue) == 1.0;
}

}  // namespace veredan
