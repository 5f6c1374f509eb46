#pragma once

#include <QDialog>

class QTimer;

namespace veredan {

// The start-up window with the product name and version. It closes itself on
// the first key press, a click on it, or when its 1000 ms timer fires.
class SplashWindow final : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    static constexpr int kCloseAfterMs = 1000;
    QTimer* closeTimer() const { return m_timer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTimer* m_timer;
};

}  // namespace veredan
