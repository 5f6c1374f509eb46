#pragma once

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace veredan::testing {

// While it lives, confirms every modal form that shows an "OKButton" as the
// user would, noting the forms' titles in order; onForm sees each form first
// (for a screenshot).
class ModalFormConfirmer {
public:
    explicit ModalFormConfirmer(std::function<void(QWidget*, int)> onForm = {}) : m_onForm(std::move(onForm)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
            if (!ok) return;
            forms.append(modal->windowTitle());
            if (m_onForm) m_onForm(modal, int(forms.size()));
            ok->click();
        });
        m_timer.start(20);
    }

    QStringList forms;

private:
    std::function<void(QWidget*, int)> m_onForm;
    QTimer m_timer;
};

// While it lives, confirms every modal form that shows an "OKButton" as the
// user would, noting the forms' titles in order. The form's showing is seen
// through an application event filter, and the click is queued, so it lands
// once the form's own event loop runs.
class ShownFormConfirmer final : public QObject {
public:
    ShownFormConfirmer() { qApp->installEventFilter(this); }
    ~ShownFormConfirmer() override { qApp->removeEventFilter(this); }

    QStringList forms;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* form = static_cast<QWidget*>(watched);
            auto* ok = form->isWindow() && form->isModal()
                           ? form->findChild<QPushButton*>(QStringLiteral("OKButton"))
                           : nullptr;
            if (ok) {
                forms.append(form->windowTitle());
                QMetaObject::invokeMethod(ok, &QPushButton::click, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs `act` on the modal window of type T once it is shown (on the next
// turn of the event loop, when the modal loop has started).
template <typename T>
void whenModalOpens(std::function<void(T&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) act(*window);
    });
}

}  // namespace veredan::testing
