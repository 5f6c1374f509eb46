/*
 * Builds the toolbar from one constant table and reports every click by its text key. The
 * constructor walks the table in order, creating an action or separator for each entry and a
 * drop-down menu where the entry lists one, then hides some of the buttons. The key is stored as
 * the action's object name, which is how button() finds it again. Clicks on buttons and on menu
 * entries leave through two separate signals, and no command is carried out here.
 */
#include "settings_window/settings_toolbar.h"

#include <QMenu>
#include <QToolButton>

namespace veredan {
namespace {

struct MenuEntry {
    const char* text;  // nullptr: a separator
    const char* key;
};

// The menu lists do not own their entries. Their arrays last as long as kButtons because they are
// written as braces inside that constant; a list assigned later from a temporary would be left
// dangling.
struct ButtonEntry {
    const char* key;
    const char* toolTip;  // nullptr: a separator with that key
    std::initializer_list<MenuEntry> menu;
    bool separatorAfter;
};

// The order here is the order on the toolbar. Keys are unique among the buttons but not across
// buttons and menus: "Print" is both the button that prints the current section and the menu entry
// for printing in Word, so a receiver must keep the two signals apart.
const ButtonEntry kButtons[] = {
    {"New", "Создать (Ctrl+N)", {}, false},
    {"Open",
     "Открыть... (Ctrl+O)",
     {{"Открыть...", "Open"},
      {"Открыть редактор XML...", "OpenEdit"},
      {"Открыть XSD-схему", "keyXCD"},
      {nullptr, nullptr},
      {"Импорт координат...", "ImpToch"},
      {"Импорт сведений из XML-файла...", "ImpXML"},
      {"Вставить растр...", "ImpPic"},
      {"Импорт координат из MapInfo", "ImpMI"},
      {"Импорт изображения из MapInfo", "ImpPicMI"},
      {nullptr, nullptr},
      {"Вставить растр из файла...", "InsPic"},
      {"Вставить растр из раздела...", "VstPic"},
      {"Вставить растр из плана (проекта, карты)... ", "VstMP"}},
     false},
    {"Clear",
     "Очистить все поля",
     {{"Очистить все поля", "keyClear"},
      {"Очистить поля для печатного документа", "keyClearPrint"},
      {"Очистить поля для XML-документа", "keyClearXML"}},
     false},
    {"ClearReq", "Очистить все поля", {}, false},
    {"Save",
     "Сохранить (Ctrl+S)",
     {{"Сохранить", "Save"},
      {"Сохранить как...", "SaveAs"},
      {nullptr, nullptr},
      {"Экспортировать...", "keyExp"},
      {"Выгрузить в XML...", "all_InXML"},
      {nullptr, nullptr},
      {"Подписать файл...", "keyEDS"},
      {"Проверить ЭЦП...", "keyREDS"},
      {"Создать ZIP-архив", "keyZIP"}},
     false},
    {"SaveClose", "Сохранить и закрыть", {}, false},
    {"keyV", "Выгрузить в XML...", {}, false},
    {"keyZip", "Создать ZIP-архив", {}, true},
    {"Print",
     "Печать текущего раздела (Ctrl+P)",
     {{"Печать текущего раздела в Word", "PrintOne"},
      {"Печать в Word...", "Print"},
      {"Соединить документы Word", "wStick"},
      {nullptr, nullptr},
      {"Печать текущего раздела в Excel", "PrintOneEx"},
      {nullptr, nullptr},
      {"Печать текущего раздела в Writer", "PrintOneOO"},
      {"Печать в Writer...", "PrintOO"},
      {"Соединить документы Writer", "wStickOO"},
      {nullptr, nullptr},
      {"Открыть шаблон", "keyOpenTmp"}},
     false},
    {"keyView", "Просмотр графики (F5)", {}, false},
    {"keySepDecl", nullptr, {}, false},
    {"keyDeclarant", "Вид заявителя", {}, false},
    {"keyDeclarantReq", "Вид заявителя", {}, false},
    {"keyTypeRequest", "Вид запроса", {}, false},
    {"keyObject", "Вид объекта", {}, true},
    {"Copy", "Копировать (Ctrl+C)", {}, false},
    {"Paste", "Вставить (Ctrl+V)", {}, false},
    {"Undo", "Отменить (Ctrl+Z)", {}, true},
    {"RAdd", "Добавить раздел", {}, false},
    {"RDel", "Удалить раздел", {}, false},
    {"RSep", nullptr, {}, false},
    {"RowAdd", "Вставить строку", {}, false},
    {"RowDel", "Удалить строку", {}, true},
    {"Calculate", "Рассчитать / заполнить (F9)", {}, false},
    {"keyCopyFrom", "Копировать из другой вкладки", {}, false},
    {"keyCopyXML", "Копировать из...", {}, false},
    {"keySim", "Вставить символ", {}, false},
    {"keyRed", "Редактировать", {}, true},
    {"Help", "Руководство пользователя (F1)", {}, false},
    {"keyPod", "Вкл/выкл. панель информации", {}, false},
};

}  // namespace

SettingsToolbar::SettingsToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar1"));
    for (const ButtonEntry& entry : kButtons) {
        const QString key = QString::fromUtf8(entry.key);
        if (!entry.toolTip) {
            // A separator from its own entry gets a name, so it can be found and hidden like a
            // button, as "keySepDecl" is below. Those added through separatorAfter have none.
            addSeparator()->setObjectName(key);
            continue;
        }
        QAction* action = addAction(QString::fromUtf8(entry.toolTip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(entry.toolTip));
        // The check button emits the same signal as the others, without its state; Qt changes the
        // state before triggered is sent, so a receiver can read isChecked() from
        // button("keyPod").
        action->setCheckable(key == QLatin1String("keyPod"));
        // The key is captured by value because the local variable is gone when the click comes.
        connect(action, &QAction::triggered, this, [this, key] { emit buttonClicked(key); });
        if (entry.menu.size() > 0) {
            // The toolbar is the parent because QAction::setMenu does not take ownership of the
            // menu.
            auto* menu = new QMenu(this);
            for (const MenuEntry& item : entry.menu) {
                if (!item.text) {
                    menu->addSeparator();
                    continue;
                }
                const QString itemKey = QString::fromUtf8(item.key);
                QAction* itemAction = menu->addAction(QString::fromUtf8(item.text));
                // This action belongs to the menu, not to the toolbar, so button() never returns
                // it: button("Open") gives the toolbar button, although a menu entry has the same
                // key.
                itemAction->setObjectName(itemKey);
                connect(itemAction, &QAction::triggered, this, [this, itemKey] { emit menuEntryClicked(itemKey); });
            }
            action->setMenu(menu);
            // The popup mode splits the button: its main part still triggers the action and emits
            // buttonClicked, and only the arrow opens the menu. The tool button exists only after
            // addAction, hence the lookup at this point.
            if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
        if (entry.separatorAfter) addSeparator();
    }
    // Created hidden: the template loader shows the declarant buttons for
    // the declarant kinds; the section buttons are shown by nothing.
    for (const char* key : {"keySepDecl", "keyDeclarant", "keyDeclarantReq", "RAdd", "RDel", "Clear"}) {
        // Hiding "Clear" also puts its menu out of reach, while "ClearReq", with the same tool
        // tip, stays visible. A key that is not in the table is passed over.
        if (QAction* action = button(QString::fromLatin1(key))) action->setVisible(false);
    }
}

// Searches the toolbar's own actions, named separators included, and returns the first match. The
// result is null for an unknown key, so callers must test it. An empty key would match the first
// unnamed separator.
QAction* SettingsToolbar::button(const QString& key) const {
    for (QAction* action : actions()) {
        if (action->objectName() == key) return action;
    }
    return nullptr;
}

}  // namespace veredan
