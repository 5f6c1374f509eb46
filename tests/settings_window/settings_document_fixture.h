#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include "document/document_definition.h"
#include "platform/grid_model.h"
#include "settings_window/owner_window.h"
#include "settings_window/settings_template.h"

namespace veredan::testing {

// One template record: every value followed by an apostrophe, padded with
// empty values to `width`.
inline QString templateRecord(QStringList values, int width) {
    while (values.size() < width) values << QString();
    return values.join(QLatin1Char('\'')) + QLatin1Char('\'');
}
inline QString fieldRecord(const QStringList& values) { return templateRecord(values, 17); }
inline QString columnRecord(const QStringList& values) { return templateRecord(values, 11); }
inline QString kindRecord(const QString& key, bool required = true, bool multiCopy = false) {
    return templateRecord({key, key + " (заголовок)", key, required ? "1" : "0", multiCopy ? "1" : "0", "0", "0"}, 7);
}

// An owner window held in memory: a field list with one table field
// ("Правообладатели", index 1) whose columns have the kinds "", "20", "20",
// "", then a structured column of another table.
class FakeOwner final : public OwnerWindow {
public:
    explicit FakeOwner(QString caption = QStringLiteral("План участка"), bool settingsWindow = false)
        : m_caption(std::move(caption)), m_settingsWindow(settingsWindow), m_grid(2, 5) {
        d.sFieldKeys = {"ОКадастровыйНомер", "Правообладатели", "ОАдрес"};
        d.sFieldCaptions = {"Кадастровый номер", "Правообладатели", "Адрес"};
        d.sColumnTables = {"Прочее", "Правообладатели", "Правообладатели", "Правообладатели", "Правообладатели", "Иное"};
        d.sColumnKeys = {"x", "ФИО", "Документ", "Адрес", "Доля", "Реквизиты"};
        d.sColumnCaptions = {"x", "ФИО", "Документ", "Адрес", "Доля", "Реквизиты"};
        d.sColumnKinds = {"20", "", "20", "20", "", "20"};
        for (int c = 0; c < 5; ++c) m_grid.setTextMatrix(1, c, QStringLiteral("r1c%1").arg(c));
    }
    QString caption() const override { return m_caption; }
    bool isSettingsWindow() const override { return m_settingsWindow; }
    const DocumentDefinition& definition() const override { return d; }
    GridModel* grid(int element) const override { return element == 1 ? &m_grid : nullptr; }
    std::optional<QString> fieldText(int element) const override {
        if (!fieldTexts.contains(element)) return std::nullopt;
        return fieldTexts.value(element);
    }
    GridModel& tableGrid() const { return m_grid; }

    DocumentDefinition d;
    QMap<int, QString> fieldTexts;  // by element number

private:
    QString m_caption;
    bool m_settingsWindow;
    mutable GridModel m_grid;
};

// Section kinds, field records and grid columns of the request kinds the
// document-mode tests open: one own field per kind, and grid columns under
// both the requested and the renamed keys.
inline SettingsTemplateTexts requestTexts() {
    SettingsTemplateTexts texts;
    const QStringList kinds = {"RequestGRP", "Declarant", "Declarant03", "DeclarantD", "dEncumbrance",
                               "Encumbrance", "DocumentD03", "Document", "Requests_GZK_Realty", "Выписка"};
    for (const QString& kind : kinds) {
        texts.sectionKinds += kindRecord(kind, kind != "Выписка", kind == "Выписка");
        texts.fields += fieldRecord({kind, kind + "_поле", "Поле " + kind, "", "Текст", "1"});
        texts.gridColumns += columnRecord({kind, kind + "_таблица", kind + "_графа", "Графа", "1000", "0"});
    }
    return texts;
}

}  // namespace veredan::testing

namespace veredan::testing {

// A document-mode opening of a kind that reads nothing of an owner.
inline SettingsWindowOpening requestOpening(const QString& kind = QStringLiteral("RequestGRP")) {
    SettingsWindowOpening o;
    o.rejim = false;
    o.sRVers = kind;
    o.formname = QStringLiteral("Запрос");
    return o;
}

// The texts of one request kind with the given field records.
inline SettingsTemplateTexts oneKindTexts(bool required, bool multiCopy, const QStringList& fieldRecords) {
    SettingsTemplateTexts texts;
    texts.sectionKinds = kindRecord(QStringLiteral("RequestGRP"), required, multiCopy);
    texts.fields = fieldRecords.join(QString());
    return texts;
}

}  // namespace veredan::testing
