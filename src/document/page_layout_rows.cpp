#include "document/page_layout.h"

namespace veredan {

namespace {

PageRowControl controlOfKind(const QString& kind) {
    struct Entry {
        const char16_t* kind;
        PageRowControl control;
    };
    static const Entry kEntries[] = {
        {u"Текст", PageRowControl::Text},          {u"ТекстДата", PageRowControl::Text},
        {u"Обзор", PageRowControl::Text},          {u"Шрифт", PageRowControl::Text},
        {u"Цвет", PageRowControl::Text},           {u"Исправить", PageRowControl::Text},
        {u"ТекстН", PageRowControl::Unmoved},      {u"Комбо", PageRowControl::Combo},
        {u"Дата", PageRowControl::Date},           {u"ГалочкаДа", PageRowControl::Check},
        {u"ГалочкаНет", PageRowControl::Check},    {u"Таблица", PageRowControl::Table},
        {u"Разделитель", PageRowControl::Separator}, {u"Надпись", PageRowControl::Label},
        {u"Расчет", PageRowControl::None},         {u"Пароль", PageRowControl::Text},
        {u"Выбор", PageRowControl::Text},
    };
    for (const Entry& entry : kEntries) {
        if (kind == QString::fromUtf16(entry.kind)) return entry.control;
    }
    return PageRowControl::None;  // an unknown kind has no main control
}

bool oneOf(const QString& kind, std::initializer_list<const char16_t*> kinds) {
    for (const char16_t* k : kinds) {
        if (kind == QString::fromUtf16(k)) return true;
    }
    return false;
}

}  // namespace

PageLayoutRow pageLayoutRowFromDefinition(const QString& controlKind, int sizeLines, const QString& caption,
                                          const QString& note) {
    PageLayoutRow row;
    row.control = controlOfKind(controlKind);
    row.sizeLines = sizeLines;
    row.caption = caption;
    row.note = note;
    // Hidden values: their caption label stays empty and their text box hidden.
    const bool hiddenValue = oneOf(controlKind, {u"ТекстН", u"Исправить"});
    row.hasCaption = !hiddenValue;
    row.mainHidden = hiddenValue;
    row.hasBrowseButton = oneOf(controlKind, {u"Обзор", u"Шрифт", u"Цвет", u"Исправить", u"Выбор"});
    row.choiceOnly = controlKind == QStringLiteral("Выбор");
    return row;
}

}  // namespace veredan
