// The drawing view under the mouse: pointer position, panning by drag,
// selection by click, the third status panel and the taking of the two
// registration points.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include "document/document_state.h"
#include "drawing/drawing_view.h"
#include "platform/prompts.h"

namespace veredan {

namespace {

// Shown after each stored point, the second one included, just before the closing question is
// asked.
const QString kRegistrationHint = QStringLiteral("Выделите 2 точки на растре и укажите их координаты.");

// The input box asked until it gets a number; nullopt when cancelled.
std::optional<double> askCoordinate(Prompts& prompts, const QString& question, const std::function<void()>& notANumber) {
    // Only a readable number or a cancel ends the loop. An unreadable answer runs notANumber and
    // opens the box again, empty.
    for (;;) {
        const std::optional<QString> answer = prompts.inputText(question, QString());
        if (!answer) return std::nullopt;
        if (const std::optional<double> value = ReadTypedCoordinate(*answer)) return value;
        notANumber();
    }
}

}  // namespace

// Turns a widget position back into drawing coordinates by inverting the transformation of
// m_lastWindow. Answers nullopt while no window is known or when the transformation has no
// inverse, so callers have to check before using the point.
std::optional<QPointF> frmView::pictureCoordinates(QPointF widgetPosition) const {
    if (!m_hasWindow) return std::nullopt;
    bool invertible = false;
    const QTransform toPicture = m_lastWindow.worldToPixel.inverted(&invertible);
    if (!invertible) return std::nullopt;
    return toPicture.map(widgetPosition);
}

QPointF frmView::widgetPositionOf(double x, double y) const { return m_lastWindow.worldToPixel.map(QPointF(x, y)); }

// Both indexes are replaced together, so a newly hit point cannot stay paired with a segment
// selected earlier. The controls are refreshed from the new indexes afterwards.
void frmView::setSelection(ViewSelection selection) {
    lSelectedPoint = selection.point;
    lSelectedSegment = selection.segment;
    ОбновитьЧертеж();
    UpdateStyleControls();
}

// Remembers the press twice: m_downPixels in widget pixels, to tell a shaky click from a drag, and
// m_down in drawing coordinates, as the fixed reference of panTo.
void frmView::Pic1_MouseDown(QMouseEvent* event) {
    const std::optional<QPointF> at = pictureCoordinates(event->position());
    bDragged = false;
    bMouseDown = true;
    m_downPixels = event->position();
    m_down = at.value_or(QPointF());
    // In raster mode a press selects nothing. The registration point is taken at release, once it
    // is known that the press did not become a drag.
    if (bRasterMode || !at || picture()->width() <= 0) return;
    setStatus(QStringLiteral("Готово."));
    const QScreen* screen = picture()->screen();
    const double screenWidth = screen ? screen->size().width() : picture()->width();
    const double t = HitTolerance(m_lastWindow.right - m_lastWindow.left, picture()->width(), screenWidth);
    const ViewSelection hit = HitTestDrawing(m_hitPoints, lineRecords, at->x(), at->y(), t);
    setSelection(hit);
}

void frmView::Pic1_MouseMove(QMouseEvent* event) {
    const std::optional<QPointF> at = pictureCoordinates(event->position());
    if (at) {
        // The panels are crossed on purpose of display: the one labelled X gets the vertical
        // drawing coordinate and the one labelled Y the horizontal one.
        SB2[0]->setText(PointerPanelText(QStringLiteral("X"), at->y(), bRasterMode));
        SB2[1]->setText(PointerPanelText(QStringLiteral("Y"), at->x(), bRasterMode));
    }
    if (event->buttons() == Qt::NoButton || !bMouseDown) return;
    // A hand that shakes a little while clicking has not dragged.
    if (!bDragged && (event->position() - m_downPixels).manhattanLength() < QApplication::startDragDistance()) return;
    // Stays set until the button is released, so coming back close to the press position goes on
    // panning and does not turn into a click again.
    bDragged = true;
    if (at) panTo(*at);
}

// Ends the press. After a drag it pans a last time and returns, so in raster mode only a click
// without dragging reaches takeRegistrationPoint.
void frmView::Pic1_MouseUp(QMouseEvent* event) {
    const std::optional<QPointF> at = pictureCoordinates(event->position());
    bMouseDown = false;
    if (bDragged) {
        if (at) panTo(*at);
        bDragged = false;
        return;
    }
    if (bRasterMode && at) takeRegistrationPoint(*at);
}

// Moves the scroll bars and m_lastWindow together by the way from m_down to the pointer. m_down is
// not updated between calls: it is in drawing coordinates, and each new position is read in the
// window already moved.
void frmView::panTo(QPointF to) {
    const int oldH = HS1->value();
    const int oldV = VS1->value();
    const int newH = PanBarValue(oldH, HS1->minimum(), HS1->maximum(), m_down.x(), to.x(), m_lastWindow.panSpanH, true);
    const int newV = PanBarValue(oldV, VS1->minimum(), VS1->maximum(), m_down.y(), to.y(), m_lastWindow.panSpanV, false);
    // The window moves with the bars at once, so the next pointer position is
    // read in it even before the picture is painted again.
    const double dH = (newH - oldH) / ((HS1->maximum() - HS1->minimum()) / 2.0) * m_lastWindow.panSpanH;
    const double dV = (newV - oldV) / ((VS1->maximum() - VS1->minimum()) / 2.0) * m_lastWindow.panSpanV;
    // With a bar from 0 to 1000 and a panSpanH of 200, a step from 500 to 550 gives dH = 50 / 500
    // * 200 = 20, and both sides move by 20. The vertical sides move against their bar, hence the
    // minus.
    m_lastWindow.left += dH;
    m_lastWindow.right += dH;
    m_lastWindow.top -= dV;
    m_lastWindow.bottom -= dV;
    // The left factor is applied first: a point is shifted by (-dH, dV) and then mapped as before,
    // which matches the moved sides.
    m_lastWindow.worldToPixel = QTransform::fromTranslate(-dH, dV) * m_lastWindow.worldToPixel;
    HS1->setValue(newH);
    VS1->setValue(newV);
}

void frmView::SB2_PanelClick(int panel) {
    if (panel != 3 || bRasterMode || (pointRecords.empty() && lineRecords.empty())) return;
    setSelection(NextPanelSelection(selection(), pointRecords, lineRecords.size()));
}

// Stores a point only when both coordinates were entered; a cancel at either question leaves
// m_regPoints as it was. After the second point the answer decides between finishing, starting
// again with no points, and closing the window.
void frmView::takeRegistrationPoint(QPointF at) {
    if (m_regPoints.size() >= 2 || !m_services.prompts) return;
    Prompts& prompts = *m_services.prompts;
    RegistrationPoint point;
    point.pixelX = at.x();
    point.pixelY = at.y();
    const auto notANumber = [this] { setStatus(QStringLiteral("Нужно ввести число")); };
    const std::optional<double> x = askCoordinate(prompts, QStringLiteral("Введите координату X точки:"), notANumber);
    if (!x) return;
    const std::optional<double> y = askCoordinate(prompts, QStringLiteral("Введите координату Y точки:"), notANumber);
    if (!y) return;
    point.worldX = *x;
    point.worldY = *y;
    m_regPoints.push_back(point);
    setStatus(kRegistrationHint);
    ОбновитьЧертеж();
    if (m_regPoints.size() < 2) return;
    const Answer answer = prompts.message(
        {QStringLiteral("Завершить регистрацию растра (\"Да\"), повторить регистрацию растра - ответьте \"Нет\", "
                        "отменить вставку растра - \"Отмена\"?"),
         MessageButtons::YesNoCancel, MessageIcon::Question, 1});
    if (answer == Answer::Yes) {
        finishRegistration();
    } else if (answer == Answer::No) {
        m_regPoints.clear();
        ОбновитьЧертеж();
    } else {
        reject();
    }
}

// Refused points are dropped and raster mode stays on, so the user can take two others. The record
// is overwritten only after the extent has been computed in m_pendingRaster.
void frmView::finishRegistration() {
    const RegistrationRefusal refusal = CheckRegistrationPoints(
        m_regPoints[0], m_regPoints[1], m_pendingRaster.pictureHeight, m_pendingRaster.pictureWidth);
    if (refusal != RegistrationRefusal::None) {
        m_services.prompts->warn(RegistrationRefusalText(refusal));
        m_regPoints.clear();
        ОбновитьЧертеж();
        return;
    }
    RasterRecord* record = raster();
    if (!bWholeDrawing || !record) return;
    ComputeRasterExtent(m_pendingRaster, m_regPoints[0], m_regPoints[1]);
    *record = m_pendingRaster;
    m_rasterRegistered = true;
    m_regPoints.clear();
    // Has to be off before UpdateStyleControls runs, which keeps the style combos disabled while
    // it is set.
    bRasterMode = false;
    if (m_services.markModified) m_services.markModified();
    for (const char* key : {"keyABC", "keyClose"}) toolbarAction(QString::fromLatin1(key))->setEnabled(true);
    setStatus(QStringLiteral("Готово."));
    UpdateStyleControls();
    ОбновитьЧертеж();
}

void frmView::drawRegistrationCrosses(QPainter& painter) const {
    if (m_regPoints.empty()) return;
    // Half a cross: 50 twips.
    const double d = 50.0 / 1440.0 * logicalDpiX();
    // The arms are in pixels, so zooming does not change a cross: at 96 dpi d is 50 / 1440 * 96,
    // about 3.3 pixels each way.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    for (const RegistrationPoint& point : m_regPoints) {
        const QPointF at = m_lastWindow.worldToPixel.map(QPointF(point.pixelX, point.pixelY));
        painter.drawLine(QPointF(at.x() - d, at.y()), QPointF(at.x() + d, at.y()));
        painter.drawLine(QPointF(at.x(), at.y() - d), QPointF(at.x(), at.y() + d));
    }
    painter.restore();
}

}  // namespace veredan
