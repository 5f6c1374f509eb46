#include "settings_window/settings_field_rules.h"

#include <QRegularExpression>

#include "common/text_helpers.h"

namespace veredan {
namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString fieldPlace(const FieldRuleInput& field) {
    return QStringLiteral("поле ") + quoted(field.caption) + QStringLiteral(" на вкладке ") + quoted(field.tabName);
}

QString wrongField(const FieldRuleInput& field) { return QStringLiteral("Некорректно заполнено ") + fieldPlace(field); }

bool isPlainNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

bool hasKey(const QString& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == QString::fromUtf8(k)) return true;
    return false;
}

}  // namespace

bool isWholeNumberForm(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^(0|-?[1-9][0-9]{0,14})$"));
    return whole.match(text).hasMatch();
}

bool IsSnilsMask(const QString& text) {
    if (text.size() != 14) return false;
    for (int i = 0; i < 14; ++i) {
        const QChar c = text.at(i);
        if (i == 3 || i == 7) {
            if (c != QLatin1Char('-')) return false;
        } else if (i == 11) {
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
    const QString value = unchanged ? field.value : CleanCellText(field.value, false);
    return value == QLatin1String("-") ? QString() : value;
}

QList<FieldFinding> checkFieldRules(const FieldRuleInput& field) {
    QList<FieldFinding> findings;
    const QString value = fieldRuleValue(field);
    const bool required = field.requiredFlag.trimmed() == QLatin1String("1");
    auto error = [&](const QString& message) { findings.append({message, false}); };

    if (value.isEmpty() && required) {
        const bool declarant = field.requestKind == QLatin1String("Declarant") ||
                               field.requestKind == QLatin1String("DeclarantD");
        const bool agent = field.key.contains(QLatin1String("Agent"));
        QString message = QStringLiteral("Не заполнено обязательное ") + fieldPlace(field);
        if (declarant && agent) {
            if (!field.noAgentData)
                error(message + QStringLiteral(". Если вносятся сведения о представителе организации, данное поле "
                                               "обязательно заполняется"));
        } else {
            error(message);
        }
    }
    if (field.browseMode == QLatin1String("pdf") && !value.isEmpty() &&
        !value.toLower().endsWith(QLatin1String(".pdf")))
        error(wrongField(field) + QStringLiteral(". Формат файла не соответствует утвержденному формату pdf"));
    if (field.numberFormat == QLatin1String("-2") && !value.isEmpty() && !isWholeNumberForm(value))
        error(QStringLiteral("Некорректно заполнено обязательное ") + fieldPlace(field) +
              QStringLiteral(". Введите целое число"));
    if (!value.isEmpty() && field.lengthRule.endsWith(QLatin1Char('='))) {
        const QString count = field.lengthRule.chopped(1);
        if (isPlainNumber(count) && value.size() != count.toLongLong())
            error(wrongField(field) + QStringLiteral(". Количество символов в строке должно быть равно ") +
                  QString::number(count.toLongLong()));
    }
    if (!value.isEmpty() && isPlainNumber(field.lengthRule) && value.size() > field.lengthRule.toLongLong())
        error(wrongField(field) + QStringLiteral(". Количество символов в строке должно быть не более ") +
              field.lengthRule);
    if (field.controlKind == QStringLiteral("ТекстДата") && !value.isEmpty() && ToIsoDate(value).isEmpty())
        error(wrongField(field) +
              QStringLiteral(". Введенное значение не соответствует формату даты \"ДД.ММ.ГГГГ\""));
    if (hasKey(field.key, {"Declarant/Person/SNILS", "Declarant/Agent/SNILS", "Owner/PersonO/SNILS"}) &&
        !value.isEmpty() && !IsSnilsMask(value))
        error(wrongField(field) + QStringLiteral(". Значение не соответствует формату \"NNN-NNN-NNN NN\""));
    const bool digitsSnils =
        hasKey(field.key, {"Agent/Person2:SNILS", "GroupSnils/SNILS", "Declarant/GKN1:Person/Person2:SNILS"});
    if (digitsSnils && !value.isEmpty()) {
        const QString digits = FilterNumberChars(value, 2);
        if (digits.size() != 11 || digits != value)
            error(QStringLiteral("Некорректно заполнено обязательное ") + fieldPlace(field) +
                  QStringLiteral(". Введите 11 цифр без разделителей"));
    }
    if (hasKey(field.key, {"Agent/Person2:SNILS", "Declarant/GKN1:Person/Person2:SNILS"}) && value.isEmpty())
        findings.append({QStringLiteral("Возможно, некорректно заполнено ") + fieldPlace(field) +
                             QStringLiteral(". Рекомендуется не оставлять данное поле пустым"),
                         true});
    return findings;
}

}  // namespace veredan
