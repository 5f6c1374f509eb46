#pragma once

#include <QString>
#include <QStringList>

class QStatusBar;

namespace veredan {

// The first panel of a window's status bar: short outcomes and progress texts.
// A text says its point first: a window too narrow for it cuts off its end.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const QString& text) = 0;
};

// Writes into a status bar as its permanent message (it stays until replaced),
// and the whole text into the bar's tooltip.
class StatusBarSink final : public StatusSink {
public:
    explicit StatusBarSink(QStatusBar* bar) : m_bar(bar) {}
    void showStatus(const QString& text) override;

private:
    QStatusBar* m_bar;
};

// Remembers the texts shown: for commands run without a window and for tests.
class RecordingStatusSink final : public StatusSink {
public:
    void showStatus(const QString& text) override { m_texts.append(text); }
    const QStringList& texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.constLast(); }

private:
    QStringList m_texts;
};

}  // namespace veredan
