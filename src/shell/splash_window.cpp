/*
 * Builds a frameless dialog of labels in a boxed frame and ends it through accept(), whichever of
 * timer, key or mouse comes first. The constructor only prepares the timer; the countdown begins
 * in showEvent, so time between construction and showing does not count. The widgets, layouts and
 * timer are children of the dialog and are deleted with it.
 */
#include "shell/splash_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/app_context.h"

namespace veredan {

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(kApplicationTitle);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);

    auto* product = new QLabel(QStringLiteral("Вередан:"), frame);
    product->setObjectName(QStringLiteral("lblProductName"));
    QFont productFont = product->font();
    productFont.setPointSize(24);
    productFont.setBold(true);
    product->setFont(productFont);

    auto* title = new QLabel(QStringLiteral("Градостроительный план"), frame);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setPointSize(17);
    title->setFont(titleFont);

    auto* purpose = new QLabel(QStringLiteral("Программа для создания градостроительного плана"), frame);
    purpose->setObjectName(QStringLiteral("Метка1"));

    auto* version = new QLabel(QStringLiteral("Версия ") + kProgramVersion, frame);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(32, 24, 32, 24);
    inner->setSpacing(10);
    inner->addWidget(product);
    inner->addWidget(title);
    inner->addSpacing(16);
    inner->addWidget(purpose);
    inner->addWidget(version, 0, Qt::AlignRight);

    // Without margins the frame's box line forms the edge of the window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_timer->setObjectName(QStringLiteral("Часы1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(kCloseAfterMs);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void SplashWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Calling start() on a running timer begins the interval anew, so a repeated showing gets the
    // full 1000 ms as well.
    m_timer->start();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog's own key handling is bypassed: there Escape would reject the dialog, here it
    // accepts it like other keys.
    event->accept();
    accept();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    // The labels and the frame leave mouse presses unhandled, so a click on them reaches the
    // dialog too.
    event->accept();
    accept();
}

}  // namespace veredan
