#include "platform/date_field.h"

#include <QDate>
#include <QMetaObject>
#include <QRegularExpression>

namespace veredan {

bool IsImpossibleDateText(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*(\d{1,2})\s*[./,\- ]\s*(\d{1,2})\s*[./,\- ]\s*(\d{4}|\d{2})\s*$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch()) return false;
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    const int month = match.captured(2).toInt();
    const int day = match.captured(1).toInt();
    // A day or month out of every range (a month "0" still being typed) is no date at all, not an impossible one.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return !QDate(year, month, day).isValid();
}

DateField::DateField(QWidget* parent) : QDateEdit(parent) {}

QValidator::State DateField::validate(QString& input, int& pos) const {
    // The platform's picker would move the day into the month (28.02.2026)
    // without a word; a date that does not exist is refused instead.
    // The year is complete only with its four digits: "29.02.19" is a year still being typed.
    static const QRegularExpression fullYear(QStringLiteral(R"(\d{4}\s*$)"));
    if (IsImpossibleDateText(input) && fullYear.match(input).hasMatch()) {
        if (!m_refusalPending) {
            m_refusalPending = true;
            const QString refused = input;
            auto* self = const_cast<DateField*>(this);
            QMetaObject::invokeMethod(
                self,
                [self, refused] {
                    self->m_refusalPending = false;
                    // The text shown again is the date kept.
                    self->setDate(self->date());
                    emit self->impossibleDateTyped(refused);
                },
                Qt::QueuedConnection);
        }
        return QValidator::Invalid;
    }
    return QDateEdit::validate(input, pos);
}

}  // namespace veredan
