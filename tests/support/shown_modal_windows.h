#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace veredan::testing {

// Notes each modal window shown while it lives (a message box by its text,
// any other window by its class) and hands it to `shown` once the window's
// own event loop runs: a test acts on a dialog (answers it, ends the session)
// while the dialog waits for its answer, not before it stands.
class ShownModalWindows final : public QObject {
public:
    explicit ShownModalWindows(std::function<void(QWidget&)> shown = nullptr) : m_shown(std::move(shown)) {
        qApp->installEventFilter(this);
    }
    ~ShownModalWindows() override { qApp->removeEventFilter(this); }
    ShownModalWindows(const ShownModalWindows&) = delete;
    ShownModalWindows& operator=(const ShownModalWindows&) = delete;

    // The windows shown, in order.
    QStringList shown;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal()) return false;
        const auto* box = qobject_cast<const QMessageBox*>(window);
        shown.append(box ? box->text() : QString::fromLatin1(window->metaObject()->className()));
        if (m_shown) {
            const QPointer<QWidget> standing(window);
            QTimer::singleShot(0, this, [this, standing] {
                if (standing && standing->isVisible()) m_shown(*standing);
            });
        }
        return false;
    }

private:
    std::function<void(QWidget&)> m_shown;
};

// Presses the button of a message box that gives the answer, as its user
// would.
inline void pressBoxButton(QWidget& window, QMessageBox::StandardButton answer) {
    if (auto* box = qobject_cast<QMessageBox*>(&window); box && box->button(answer)) box->button(answer)->click();
}

}  // namespace veredan::testing
