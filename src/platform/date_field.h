#pragma once

#include <QDateEdit>
#include <QString>

namespace veredan {

// A date picker that refuses an impossible date typed into it (31.02.2026)
// instead of moving it to a date that exists: the keystroke is not taken,
// the date keeps its previous value, and impossibleDateTyped() tells the
// window once, after the key, so that it can say why.
class DateField final : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void impossibleDateTyped(const QString& text);

private:
    mutable bool m_refusalPending = false;
};

// Whether a text is written as a day, month and year of digits that name no
// date of the calendar ("31.02.2026", "29.02.2025", "12.13.2026").
bool IsImpossibleDateText(const QString& text);

}  // namespace veredan
