/*
 * Maps element numbers to their controls and answers which control shows a given part of an
 * element. Registering stamps the number on each control as a property, so ЭлементНомер finds it
 * again without the table. Элемент takes the field index out of the number, lets mainControlOf
 * judge the main part by control kind and size, and only then picks the registered control.
 * elementControl reduces that answer to a plain pointer.
 */
#include "document/element_registry.h"

#include <QVariant>

#include "document/document_definition.h"
#include "document/element_numbers.h"

namespace veredan {

bool ElementRegistry::add(int number, const ElementControls& controls) {
    if (!isElementNumber(number))
        return false;
    for (QWidget* control : {controls.main.data(), controls.caption.data(), controls.note.data(), controls.button.data()}) {
        if (control)
            control->setProperty(kElementNumberProperty, number);
    }
    // The whole record is replaced, so a caller that changes one part has to pass the other parts
    // along, as buildElement does by starting from the existing record.
    m_controls.insert(number, controls);
    return true;
}

// Only the record goes; the controls live on and keep their stamped number.
void ElementRegistry::remove(int number) { m_controls.remove(number); }

void ElementRegistry::clear() { m_controls.clear(); }

// The pointer leads into the hash, so it must not be kept across a later add, remove or clear.
const ElementControls* ElementRegistry::find(int number) const {
    const auto it = m_controls.constFind(number);
    return it == m_controls.constEnd() ? nullptr : &it.value();
}

MainControl mainControlOf(const QString& controlKind, const QString& currentSize) {
    static const QStringList textKinds{QStringLiteral("Текст"), QStringLiteral("ТекстДата"), QStringLiteral("Обзор"),
                                       QStringLiteral("Шрифт"), QStringLiteral("Цвет"), QStringLiteral("Исправить"),
                                       QStringLiteral("Выбор")};
    if (textKinds.contains(controlKind)) {
        bool ok = false;
        // "1" and " 1 " give one line; "3", an empty size or text that is no number gives several.
        const int size = currentSize.trimmed().toInt(&ok);
        return ok && size == 1 ? MainControl::OneLineText : MainControl::MultiLineText;
    }
    // A password is always one masked line: a box of several lines could not mask it.
    if (controlKind == QStringLiteral("ТекстН") || controlKind == QStringLiteral("Пароль"))
        return MainControl::OneLineText;
    if (controlKind == QStringLiteral("Надпись"))
        return MainControl::Label;
    if (controlKind == QStringLiteral("Разделитель"))
        return MainControl::Line;
    if (controlKind == QStringLiteral("Таблица"))
        return MainControl::Grid;
    if (controlKind == QStringLiteral("Комбо"))
        return MainControl::Combo;
    if (controlKind == QStringLiteral("Дата"))
        return MainControl::DatePicker;
    if (controlKind == QStringLiteral("ГалочкаДа") || controlKind == QStringLiteral("ГалочкаНет"))
        return MainControl::CheckBox;
    if (controlKind == QStringLiteral("Расчет"))
        return MainControl::ComputedText;
    return MainControl::None;
}

ElementValue Элемент(const DocumentDefinition& definition, const ElementRegistry& registry, int number, int part) {
    // Number 2005 is field 5 of copy 3. The field is checked against each list read below as well,
    // since a list may be shorter than the field count.
    const int field = fieldIndexOfElement(number);
    if (field < 0 || field >= definition.fieldCount() || field >= definition.sFieldControlKinds.size() ||
        field >= definition.sFieldSizes.size())
        return std::monostate{};
    const ElementControls* controls = registry.find(number);
    QWidget* control = nullptr;
    switch (part) {
    case kElementMain:
        switch (mainControlOf(definition.sFieldControlKinds[field], definition.sFieldSizes[field])) {
        case MainControl::None:
            return std::monostate{};
        case MainControl::ComputedText:
            // Nothing computes these texts: a computed field reads as empty.
            return QString();
        default:
            control = controls ? controls->main.data() : nullptr;
        }
        break;
    case kElementCaption:
        control = controls ? controls->caption.data() : nullptr;
        break;
    case kElementNote:
        control = controls ? controls->note.data() : nullptr;
        break;
    case kElementButton:
        control = controls ? controls->button.data() : nullptr;
        break;
    default:
        return std::monostate{};
    }
    // A destroyed control reads as null through its QPointer and so answers nothing, not a
    // dangling pointer.
    if (!control)
        return std::monostate{};
    return control;
}

QWidget* elementControl(const DocumentDefinition& definition, const ElementRegistry& registry, int number, int part) {
    const ElementValue value = Элемент(definition, registry, number, part);
    const auto* control = std::get_if<QWidget*>(&value);
    return control ? *control : nullptr;
}

int ЭлементНомер(const QObject* control) {
    if (!control)
        return kNoElement;
    bool ok = false;
    // A missing property must not pass as 0, which is a valid element (field 0 of copy 1); ok
    // tells the two apart.
    const int number = control->property(kElementNumberProperty).toInt(&ok);
    return ok && isElementNumber(number) ? number : kNoElement;
}

}  // namespace veredan
