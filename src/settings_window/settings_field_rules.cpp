/*
 * Judges one settings field at a time for a save and returns the messages it earns, each marked as
 * an error or a warning. checkFieldRules takes its facts from FieldRuleInput, which the caller
 * fills, so it touches no page or control. The shown text first passes through fieldRuleValue, and
 * the rules then look at that value in a fixed order. No rule ends the run, so one value can
 * collect several findings. The small text tests keep no state between calls beyond their compiled
 * patterns.
 */
#include "settings_window/settings_field_rules.h"

#include <QRegularExpression>

#include "common/text_helpers.h"
#include "editing/classifier_lookups.h"
#include "settings_window/structured_field_form.h"

namespace veredan {
namespace {

QString fieldPlace(const FieldRuleInput& field) {
    return QStringLiteral("поле ") + inQuotes(field.caption) + QStringLiteral(" на вкладке ") + inQuotes(field.tabName);
}

QString wrongField(const FieldRuleInput& field) { return QStringLiteral("Некорректно заполнено ") + fieldPlace(field); }

// Keys are compared whole and with case: a longer key that merely begins with a listed one does
// not match.
bool hasKey(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QString::fromUtf8(k)) return true;
    return false;
}

}  // namespace

QString inQuotes(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// An empty text fails because "+" needs at least one digit. "10" passes, "10=" and "-1" do not,
// which keeps exact-length rules apart from maximum ones.
bool isPlainCount(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

bool templateNumberIs(const QString& text, int number) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value == number;
}

bool isWholeNumberForm(const QString& text) {
    // Zero has its own branch, so "0" passes while "-0" and "007" fail. Otherwise one leading
    // digit 1-9 plus up to 14 more gives the limit of 15.
    static const QRegularExpression whole(QStringLiteral("^(0|-?[1-9][0-9]{0,14})$"));
    return whole.match(text).hasMatch();
}

bool IsSnilsMask(const QString& text) {
    // The length is settled first, so at(i) stays in range in the loop. Counting from 0,
    // "123-456-789 01" has its dashes at 3 and 7 and its blank at 11.
    if (text.size() != 14) return false;
    for (int i = 0; i < 14; ++i) {
        const QChar c = text.at(i);
        if (i == 3 || i == 7) {
            if (c != QLatin1Char('-')) return false;
        } else if (i == 11) {
            // The range test below takes ASCII digits alone; digits of other scripts are refused.
            // The form is checked here, not the control number in the last two digits.
            if (c != QLatin1Char(' ')) return false;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

bool IsEmailForm(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 1 || at == text.size() - 1 || text.count(QLatin1Char('@')) != 1) return false;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The first "." must stand at or after the "@"; one before it fails.
    return dot >= at && dot != text.size() - 1;
}

QString fieldRuleValue(const FieldRuleInput& field) {
    const bool unchanged = !field.classifier.isEmpty() || field.controlKind == QStringLiteral("Пароль");
    // A classifier value is looked up as it is shown, and a password must keep its exact
    // characters, so neither is cleaned. The dash test comes after this choice and therefore
    // applies to them as well.
    const QString value = unchanged ? field.value : CleanCellText(field.value, false);
    return value == QLatin1String("-") ? QString() : value;
}

QList<FieldFinding> checkFieldRules(const FieldRuleInput& field) {
    QList<FieldFinding> findings;
    const QString value = fieldRuleValue(field);
    const bool required = templateNumberIs(field.requiredFlag, 1);
    // The second member of a finding is its warning flag: false makes an error, true a warning.
    auto error = [&](const QString& message) { findings.append({message, false}); };
    auto warning = [&](const QString& message) { findings.append({message, true}); };
    const QString notFilled = QStringLiteral("Не заполнено обязательное ") + fieldPlace(field);

    // In a declarant request an empty required field is an error, except that fields with "Agent"
    // in the key are let off when there is no representative. In other requests the two
    // AppliedFile keys are let off, and only while attachedFileNotNeeded is set.
    if (value.isEmpty() && required) {
        const bool declarant = field.requestKind == QLatin1String("Declarant") ||
                               field.requestKind == QLatin1String("DeclarantD");
        const bool agent = field.key.contains(QLatin1String("Agent"));
        if (declarant && agent) {
            if (!field.noAgentData)
                error(notFilled + QStringLiteral(". Если вносятся сведения о представителе организации, данное поле "
                                                 "обязательно заполняется"));
        } else if (declarant || !field.attachedFileNotNeeded ||
                   !hasKey(field.key, {"Document/ZoneToGKN/DocI3:AppliedFile/@Kind",
                                       "Document/ZoneToGKN/DocI3:AppliedFile/@Name"})) {
            error(notFilled);
        }
    }
    // Fields the template does not require can become required through the check box, in opposite
    // directions: the utilization field when it is ticked, the zone fields when it is not. Testing
    // !required keeps the same gap from being reported twice, and nullopt switches both rules off.
    if (value.isEmpty() && !required && field.parcelDataTicked.has_value()) {
        const QString checkBox = inQuotes(field.parcelCheckBoxCaption);
        if (field.key == QLatin1String("NewParcel/Utilization/@ByDoc") && *field.parcelDataTicked)
            error(notFilled + QStringLiteral(". Данное поле является обязательным при заполнении сведений о земельном "
                                             "участке. При необходимости снимите галочку ") + checkBox);
        if (hasKey(field.key, {"NewParcel/TerritorialZone/AccountNumber", "NewParcel/TerritorialZone/NameZone"}) &&
            !*field.parcelDataTicked)
            error(notFilled + QStringLiteral(". Данное поле является обязательным при заполнении сведений о "
                                             "территориальной зоне. При необходимости установите галочку ") + checkBox);
    }
    // Only the name's ending is compared, in lower case, so "PLAN.PDF" passes; the file is not
    // opened.
    if (field.browseMode == QLatin1String("pdf") && !value.isEmpty() &&
        !value.toLower().endsWith(QLatin1String(".pdf")))
        error(wrongField(field) + QStringLiteral(". Формат файла не соответствует утвержденному формату pdf"));
    if (field.numberFormat == QLatin1String("-2") && !value.isEmpty() && !isWholeNumberForm(value))
        error(QStringLiteral("Некорректно заполнено обязательное ") + fieldPlace(field) +
              QStringLiteral(". Введите целое число"));
    // For "10=" the count is "10", and a value of 9 or 11 characters is reported. A lone "="
    // leaves an empty count, which is no plain count, so no length is enforced.
    if (!value.isEmpty() && field.lengthRule.endsWith(QLatin1Char('='))) {
        const QString count = field.lengthRule.chopped(1);
        if (isPlainCount(count) && value.size() != count.toLongLong())
            error(wrongField(field) + QStringLiteral(". Количество символов в строке должно быть равно ") +
                  QString::number(count.toLongLong()));
    }
    // "10" lets 10 characters through and reports 11. A rule ending in "=" is no plain count and
    // cannot reach this check.
    if (!value.isEmpty() && isPlainCount(field.lengthRule) && value.size() > field.lengthRule.toLongLong())
        error(wrongField(field) + QStringLiteral(". Количество символов в строке должно быть не более ") +
              field.lengthRule);
    // Without classifier rows the code stays empty, so a filled list field is reported as an
    // error. The recommended kinds are looked at only once a code was found, and a code outside
    // the prefix is just a warning, since the value is still in the list.
    if (field.controlKind == QStringLiteral("Комбо") && !field.classifier.isEmpty() && !value.isEmpty()) {
        const QString code =
            field.classifiers ? НайтиВКлассификаторе(*field.classifiers, value, field.classifier) : QString();
        if (code.isEmpty())
            error(wrongField(field) + QStringLiteral(". Введенное значение не соответствует ни одному из списка. "
                                                     "Выберите значение из списка"));
        else if (!field.documentsFilter.isEmpty() && field.classifier.contains(QLatin1String("dAllDocuments")) &&
                 !code.startsWith(field.documentsFilter))
            warning(QStringLiteral("Возможно, некорректно заполнено ") + fieldPlace(field) +
                    QStringLiteral(". Введенное значение не соответствует рекомендациям, указанным в Описании к "
                                   "XML-схеме. Чтобы включить фильтрацию списка согласно рекомендациям, в разделе "
                                   "\"Содержание\" установите галочку \"Фильтровать классификатор \"Документы\" "
                                   "согласно Описанию к XML-схеме\""));
    }
    if (field.controlKind == QStringLiteral("ТекстДата") && !value.isEmpty() && ToIsoDate(value).isEmpty())
        error(wrongField(field) +
              QStringLiteral(". Введенное значение не соответствует формату даты \"ДД.ММ.ГГГГ\""));
    if (field.controlKind == QStringLiteral("Исправить") && !field.classifier.isEmpty() && !value.isEmpty() &&
        !isStructureOfKind(value, field.classifier))
        error(wrongField(field) +
              QStringLiteral(". Нарушена структура поля. Нажмите кноку \"Заполнить\" и введите данные заново"));
    // This rule ignores the field's own value: it hangs on one key so that the group of four
    // quantity fields gives one message, not four.
    if (field.key == QLatin1String("Applied_Document/Quantity/@Copy_Sheet") && field.noDocumentQuantity)
        error(QStringLiteral("Некорректно заполнен подраздел \"! Количество представленных документов\" на вкладке ") +
              inQuotes(field.tabName) +
              QStringLiteral(". Необходимо заполнить хотя бы одно из полей \"Количество документов\", \"Количество "
                             "листов\", \"Количество копий\" и/или \"Количество листов в копии\""));
    if (hasKey(field.key, {"Declarant/Person/SNILS", "Declarant/Agent/SNILS", "Owner/PersonO/SNILS"}) &&
        !value.isEmpty() && !IsSnilsMask(value))
        error(wrongField(field) + QStringLiteral(". Значение не соответствует формату \"NNN-NNN-NNN NN\""));
    // These keys want bare digits, unlike the dashed form above; no key is in both lists.
    const bool digitsSnils =
        hasKey(field.key, {"Agent/Person2:SNILS", "GroupSnils/SNILS", "Declarant/GKN1:Person/Person2:SNILS"});
    if (digitsSnils && !value.isEmpty()) {
        const QString digits = FilterNumberChars(value, 2);
        // Both tests are needed: the length alone would pass a text whose separators the filter
        // had dropped, so the filtered text must also equal the value.
        if (digits.size() != 11 || digits != value)
            error(QStringLiteral("Некорректно заполнено обязательное ") + fieldPlace(field) +
                  QStringLiteral(". Введите 11 цифр без разделителей"));
    }
    // "GroupSnils/SNILS" gets no such advice. An empty field that is also required can have both
    // the error from the first rule and this warning.
    if (hasKey(field.key, {"Agent/Person2:SNILS", "Declarant/GKN1:Person/Person2:SNILS"}) && value.isEmpty())
        warning(QStringLiteral("Возможно, некорректно заполнено ") + fieldPlace(field) +
                QStringLiteral(". Рекомендуется не оставлять данное поле пустым"));
    return findings;
}

}  // namespace veredan
