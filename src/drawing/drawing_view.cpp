/*
 * Runs the modal window that shows a section copy's points, lines and registered raster. The
 * constructor only builds and wires the controls; load() must then answer true before the window
 * is shown, and it raises bViewReady, without which no drawing takes place. Keys, wheel, bars and
 * buttons change the zoom, the bar values or the records and then ask for a repaint. The repaint
 * ends in paintPicture, which gathers the state for the renderer and keeps the resulting window
 * and hit points for later use. Closing goes through done(), which stores the window placement and
 * the records once.
 */
#include "drawing/drawing_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include "common/contour_geometry.h"
#include "common/numbers.h"
#include "common/style_combos.h"
#include "common/style_tables.h"
#include "document/document_state.h"
#include "drawing/raster_picture.h"
#include "drawing/raster_slot.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/window_placement.h"

namespace veredan {

namespace {

// load() restores the placement under this key and done() stores it there, so both must use the
// same one.
const QString kPlacementKey = QStringLiteral("View");
constexpr int kBarMin = -1000;
constexpr int kBarMax = 1000;
// 2000 / 20 = 100 bar units, so ten presses lead from the middle of a bar to its end.
constexpr int kArrowStep = (kBarMax - kBarMin) / 20;
// Qt gives wheel angles in eighths of a degree; a usual 15 degree notch is 15 * 8 = 120.
constexpr int kWheelNotch = 120;
// Zooming in stops before the picture shows less than a millimetre.
constexpr double kSmallestVisibleSpan = 0.001;

const QString kRefusal = QStringLiteral(
    "Просмотр не может быть выполнен, т.к. необходимо минимум 2 точки для расчета масштаба, либо наличие "
    "зарегистрированного в этом разделе растрового изображения.");

}  // namespace

// The picture the drawing is painted in.
class DrawingPicture final : public QWidget {
public:
    explicit DrawingPicture(frmView& view) : QWidget(&view), m_view(view) {
        setObjectName(QStringLiteral("Pic1"));
        // Qt does not clear the background of an opaque widget, so paintPicture has to cover the
        // whole area on each call, even before the load is done.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(50, 50);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_view.paintPicture(painter, size());
    }

private:
    frmView& m_view;
};

// The text is split at its first blank. "радиус 5" passes on its first word alone, in any letter
// case, without its number being read. Without a blank the whole text is read as a number: "0,5"
// becomes "00,5" and gives 0.5, so it passes, while "0" gives 0 and fails. With another first word
// only the part from the blank on is read, so a number before the blank does not count.
bool SinglePointHasScale(const PointRecord& point) {
    const QString& s = point.symbol;
    if (s.isEmpty() || IsPointSymbolName(s)) return false;
    const int blank = s.indexOf(QLatin1Char(' '));
    const QString firstWord = blank >= 0 ? s.left(blank) : QString();
    if (firstWord.toUpper() == QStringLiteral("РАДИУС")) return true;
    const QString rest = blank >= 0 ? s.mid(blank) : s;
    // The "0" put in front gives the reader a digit to start from even when the text begins with a
    // letter, so such a text counts as 0.
    return ReadLeadingNumberAcceptingComma(QStringLiteral("0") + rest) != 0;
}

// The points are held by reference, so edits reach the caller's vector at once, and that vector
// must outlive the window. The lines are the window's own copy; the caller reads them back through
// lines() and lineChanged().
frmView::frmView(std::vector<PointRecord>& points, std::vector<StyledLine> lines, int section, int copy,
                 bool rasterMode, DrawingViewServices services, QWidget* parent)
    : QDialog(parent),
      pointRecords(points),
      lineRecords(std::move(lines)),
      lViewSection(section),
      lViewCopy(copy),
      bRasterMode(rasterMode),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(QStringLiteral("Просмотр чертежа"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The key becomes the action's object name, and toolbarAction() finds the action by that name.
    // Renaming a key here means changing each lookup as well, since an unknown key gives a null
    // action.
    struct Button {
        const char* key;
        const char* text;
        const char* tip;
        bool checkable;
    };
    const Button buttons[] = {
        {"keyHand", "П", "Переместить", false},
        {"keyReg", "Р", "Регистрация растра", false},
        {"keyPoint", "•", "Рисование точек", false},
        {"keyLarge", "+", "Увеличить масштаб", false},
        {"keySmall", "−", "Уменьшить масштаб", false},
        {"keyABC", "ABC", "Отображать подписи", true},
        {"keyClose", "✕", "Удалить растр", false},
        {"keyItalic", "К", "Курсив", true},
        {"keyUnder", "Ч", "Подчеркивание", true},
        {"keyMetr", "м", "Расстояние", true},
    };
    for (const Button& b : buttons) {
        QAction* action = Toolbar1->addAction(QString::fromUtf8(b.text));
        action->setObjectName(QString::fromUtf8(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        action->setCheckable(b.checkable);
    }
    connect(toolbarAction(QStringLiteral("keyLarge")), &QAction::triggered, this, [this] { Увеличить(); });
    connect(toolbarAction(QStringLiteral("keySmall")), &QAction::triggered, this, [this] { Уменьшить(); });
    // toggled also fires when code sets the check mark, so the labels follow the button whichever
    // way it changes.
    connect(toolbarAction(QStringLiteral("keyABC")), &QAction::toggled, this, [this] { ОбновитьЧертеж(); });
    connect(toolbarAction(QStringLiteral("keyClose")), &QAction::triggered, this, [this] { deleteRaster(); });
    // triggered fires for the user's clicks but not for setChecked, so code can show a selection's
    // flags on these buttons without running toolbarFlagClicked.
    for (const char* key : {"keyItalic", "keyUnder", "keyMetr"}) {
        const QString name = QString::fromLatin1(key);
        connect(toolbarAction(name), &QAction::triggered, this,
                [this, name](bool pressed) { toolbarFlagClicked(name, pressed); });
    }

    // Frame1 sits on the toolbar row right of the buttons.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->setContentsMargins(6, 0, 0, 0);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    frameLayout->addWidget(Combo1);
    for (int i = 0; i < 3; ++i) {
        ICm1[i] = new QComboBox(Frame1);
        ICm1[i]->setObjectName(QStringLiteral("ICm1_%1").arg(i));
        // Editable: a value not in the list (a width, a colour number) shows as the text.
        ICm1[i]->setEditable(true);
        // Pressing Enter on a typed value must not add it to the list, whose entries are the fixed
        // styles.
        ICm1[i]->setInsertPolicy(QComboBox::NoInsert);
        frameLayout->addWidget(ICm1[i]);
        // activated comes only from a choice by the user, whereas editTextChanged below comes from
        // typing and also from text set by code. That is why code that fills the controls raises
        // m_updatingControls.
        connect(ICm1[i], &QComboBox::activated, this, [this, i] { ICm1_Click(i); });
        connect(ICm1[i], &QComboBox::editTextChanged, this, [this, i] { ICm1_Change(i); });
    }
    frameLayout->addStretch();
    Toolbar1->addWidget(Frame1);
    connect(Combo1, &QComboBox::activated, this, [this] { SelectSheet(false); });

    Pic1 = new DrawingPicture(*this);
    Pic1->setMouseTracking(true);
    HS1 = new QScrollBar(Qt::Horizontal, this);
    HS1->setObjectName(QStringLiteral("HS1"));
    VS1 = new QScrollBar(Qt::Vertical, this);
    VS1->setObjectName(QStringLiteral("VS1"));
    // The value is set before the signal is connected, so centring the bars causes no redraw. 0 is
    // the middle of -1000..1000; a page is 100 units and a single step 10.
    for (QScrollBar* bar : {HS1, VS1}) {
        bar->setRange(kBarMin, kBarMax);
        bar->setPageStep(kBarMax / 10);
        bar->setSingleStep(kBarMax / 100);
        bar->setValue(0);
        connect(bar, &QScrollBar::valueChanged, this, [this] { ОбновитьЧертеж(); });
    }

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("SB2"));
    statusBar->setSizeGripEnabled(false);
    const char* panelTexts[] = {"Координата X", "Координата Y", ""};
    // The two coordinate panels keep a minimum width of 96, and the third, which carries the
    // messages, takes the remaining width.
    for (int i = 0; i < 3; ++i) {
        SB2[i] = new QLabel(QString::fromUtf8(panelTexts[i]), statusBar);
        SB2[i]->setMinimumWidth(i < 2 ? 96 : 0);
        statusBar->addWidget(SB2[i], i == 2 ? 1 : 0);
    }

    // A layout in place of the twip arithmetic: picture, bars, status bar.
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(Pic1, 0, 0);
    grid->addWidget(VS1, 0, 1);
    grid->addWidget(HS1, 1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addLayout(grid, 1);
    layout->addWidget(statusBar);

    // The window sees key presses before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

frmView::~frmView() = default;

QWidget* frmView::picture() const { return Pic1; }

QAction* frmView::toolbarAction(const QString& key) const { return Toolbar1->findChild<QAction*>(key); }

// Panels are counted from 1 here but from 0 in SB2; a number outside 1..3 gives an empty text.
QString frmView::statusText(int panel) const {
    return panel >= 1 && panel <= 3 ? SB2[panel - 1]->text() : QString();
}

void frmView::setStatus(const QString& text) { SB2[2]->setText(text); }

// Looks the record up anew on each call and gives null without a document, so callers test the
// result unless they already know that a raster is registered.
RasterRecord* frmView::raster() const {
    return m_services.document ? m_services.document->raster(lViewSection, lViewCopy) : nullptr;
}

// Null means that the drawing is made without a raster. In registration mode a loaded picture is
// enough, as it is placed by its own pixels; otherwise the record must be registered and have a
// usable extent, and the picture must be loaded.
const RasterRecord* frmView::drawableRaster() const {
    if (bRasterMode) return Pic0.isNull() ? nullptr : &m_registrationRaster;
    const RasterRecord* record = raster();
    return record && record->registered && !Pic0.isNull() && HasUsableRasterExtent(*record) ? record : nullptr;
}

// Resets the state, fills the controls and then takes one of two ways: registration mode loads the
// picture to be registered, the normal mode checks that there is something to scale by. When it
// answers false, bViewReady stays false and nothing is drawn.
bool frmView::load() {
    QApplication::processEvents();
    bWholeDrawing = true;
    // These copies are what SelectSheet puts back when the whole drawing is chosen again.
    savedPointRecords = pointRecords;
    savedLineRecords = lineRecords;
    // One flag per separate line, at the same index as in lineRecords.
    m_lineChanged.assign(lineRecords.size(), 0);
    m_regPoints.clear();
    m_rasterRegistered = false;
    bMouseDown = bDragged = false;
    bViewReady = false;
    lSheetRows = lSheetColumns = 1;
    Combo1->setVisible(lSheetRows * lSheetColumns > 1);
    if (lSheetRows * lSheetColumns > 1) FillSheetList();
    lSelectedPoint = lSelectedSegment = -1;
    if (m_services.settings) {
        const ScreenLayout screens = currentScreenLayout();
        applyWindowPlacement(*this, restoreWindowPlacement(*m_services.settings, kPlacementKey, screens), screens);
    }
    bViewChanged = false;
    ЗаголовокОкна();
    sngZoom = 1.0f;
    Pic0 = QImage();
    FillPointSymbolCombo(ICm1[0], m_pictures.pointSymbols);
    FillColorCombo(ICm1[1], m_pictures.colors);
    FillLineStyleCombo(ICm1[2], m_pictures.lineStyles);
    // setCurrentIndex rewrites the edit text and so sets off ICm1_Change; the flag marks these
    // changes as the window's own, not the user's.
    m_updatingControls = true;
    for (QComboBox* combo : ICm1) combo->setCurrentIndex(0);
    m_updatingControls = false;

    RasterRecord* record = raster();
    if (bRasterMode) {
        // Points and lines are not drawn in registration mode, so there is nothing to label or
        // style.
        for (const char* key : {"keyItalic", "keyUnder", "keyMetr", "keyABC"}) {
            toolbarAction(QString::fromLatin1(key))->setEnabled(false);
        }
        // The picture is registered into a record of its own: the copy's
        // record changes only when the registration succeeds.
        m_pendingRaster = RasterRecord{};
        // A path given by the caller goes first, then the path in the copy's record; with neither,
        // the path stays empty.
        m_pendingRaster.filePath = !m_services.registrationPath.isEmpty() ? m_services.registrationPath
                                   : record                             ? record->filePath
                                                                        : QString();
        const RasterPicture picture = LoadRasterPicture(m_services.resolveRasterPath
                                                            ? m_services.resolveRasterPath(m_pendingRaster.filePath)
                                                            : m_pendingRaster.filePath);
        if (!picture.ok()) {
            m_services.prompts->warn(
                QStringLiteral("Произошла ошибка при вставке растра. Возможно файл растра не соответствует формату. Ошибка: ") +
                QString::number(picture.errorNumber) + QLatin1Char(' ') + picture.errorText);
            return false;
        }
        Pic0 = picture.image;
        // A size of at least 1 keeps the extent set up below from being empty.
        m_pendingRaster.pictureHeight = picture.pixelSize.height() > 0 ? picture.pixelSize.height() : 1;
        m_pendingRaster.pictureWidth = picture.pixelSize.width() > 0 ? picture.pixelSize.width() : 1;
        // X runs north and Y east, so X takes the height and Y the width. A picture 800 pixels
        // wide and 600 high gets X 0..600 and Y 0..800, one unit per pixel.
        m_registrationRaster.minX = 0;
        m_registrationRaster.maxX = m_pendingRaster.pictureHeight;
        m_registrationRaster.minY = 0;
        m_registrationRaster.maxY = m_pendingRaster.pictureWidth;
        m_registrationRaster.registered = true;
        setStatus(QStringLiteral("Выделите 2 точки на растре и укажите их координаты."));
    } else {
        const bool registered = record && record->registered;
        // Two points span an extent and a registered raster brings its own; a single point needs a
        // symbol text that gives a size.
        const bool canShow = pointRecords.size() >= 2 || registered ||
                             (pointRecords.size() == 1 && SinglePointHasScale(pointRecords.front()));
        if (!canShow) {
            m_services.prompts->warn(kRefusal);
            return false;
        }
        if (registered) {
            // True is also the answer when the raster could not be read and the user had it
            // removed; the load then goes on without a picture.
            if (!loadRasterPicture()) return false;
        } else {
            toolbarAction(QStringLiteral("keyClose"))->setEnabled(false);
        }
        setStatus(QStringLiteral("Готово."));
    }
    // This must come before the redraw request, which does nothing while the flag is false.
    bViewReady = true;
    UpdateStyleControls();
    ОбновитьЧертеж();
    return true;
}

// The registered raster's picture; on failure the user may remove the raster
// and go on without it.
bool frmView::loadRasterPicture() {
    RasterRecord* record = raster();
    RasterPicture picture;
    // load() calls this only for a registered record, so the pointer is not null here. A record
    // with an unusable extent is reported as an error without opening its file.
    if (!HasUsableRasterExtent(*record)) {
        picture.errorNumber = kRasterInvalidPicture;
        picture.errorText = QStringLiteral("Неверная привязка растра.");
    } else {
        const QString path =
            m_services.resolveRasterPath ? m_services.resolveRasterPath(record->filePath) : record->filePath;
        picture = LoadRasterPicture(path);
    }
    if (picture.ok()) {
        Pic0 = picture.image;
        return true;
    }
    const Answer answer = m_services.prompts->message(
        {QStringLiteral("Произошла ошибка при открытии растра: ") + QString::number(picture.errorNumber) +
             QLatin1Char(' ') + picture.errorText + QStringLiteral(" Удалить растр из раздела?"),
         MessageButtons::YesNo, MessageIcon::Exclamation, 2});
    // Any answer other than Yes keeps the record and makes load() fail, so the window is not
    // shown.
    if (answer != Answer::Yes) return false;
    ResetRasterSlot(*m_services.document, lViewSection, lViewCopy);
    // The callback is optional, and calling an empty std::function would throw.
    if (m_services.markModified) m_services.markModified();
    toolbarAction(QStringLiteral("keyClose"))->setEnabled(false);
    return true;
}

void frmView::deleteRaster() {
    // Removal is allowed only with the whole drawing selected. SelectSheet also disables the
    // button on a single sheet; this test holds even if the action is set off some other way.
    if (!bWholeDrawing) {
        m_services.prompts->warn(QStringLiteral(
            "Выделен лист чертежа, поэтому функция удаления растра не выполнима. Выберите в поле со списком \"Весь чертеж\"."));
        return;
    }
    RasterRecord* record = raster();
    if (!record || !record->registered) {
        m_services.prompts->warn(
            QStringLiteral("В этот раздел растр не был вставлен, поэтому функция удаления растра не выполнима."));
        return;
    }
    const Answer answer = m_services.prompts->message(
        {QStringLiteral("Удалить растр из данного раздела?"), MessageButtons::YesNo, MessageIcon::Question, 2});
    if (answer != Answer::Yes) return;
    ResetRasterSlot(*m_services.document, lViewSection, lViewCopy);
    // The picture goes together with the record, since drawableRaster relies on both.
    Pic0 = QImage();
    if (m_services.markModified) m_services.markModified();
    ОбновитьЧертеж();
}

// update() only queues a paint event, so several requests in a row merge into one drawing. Until
// load() has finished the request is dropped.
void frmView::ОбновитьЧертеж() {
    if (!bViewReady) return;
    Pic1->update();
}

// Serves both the widget's paint event and renderPicture, so the two show the same. Besides
// painting it refreshes m_lastWindow, m_hasWindow and, outside registration mode, m_hitPoints.
void frmView::paintPicture(QPainter& painter, QSize size) {
    if (!bViewReady) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        return;
    }
    DrawingRenderInput input;
    // The input keeps a pointer to this empty vector in registration mode, so it must live until
    // render() has returned.
    std::vector<PointRecord> noPoints;
    input.points = bRasterMode ? &noPoints : &pointRecords;
    if (!bRasterMode) input.lines = lineRecords;
    input.raster = drawableRaster();
    input.rasterImage = &Pic0;
    input.position = {sngZoom, ScrollFraction(HS1->value(), HS1->minimum(), HS1->maximum()),
                      ScrollFraction(VS1->value(), VS1->minimum(), VS1->maximum())};
    input.labels = toolbarAction(QStringLiteral("keyABC"))->isChecked();
    input.selectedPoint = lSelectedPoint;
    input.selectedSegment = lSelectedSegment;
    const DrawingRenderResult result = m_renderer.render(painter, size, logicalDpiX(), input);
    // Kept because mouse positions are to be read against the drawing the user sees, not against a
    // zoom that has not been painted yet.
    m_lastWindow = result.window;
    m_hasWindow = result.drawn;
    if (!bRasterMode) m_hitPoints = HitPointsOf(pointRecords);
    // Drawn after the renderer so that the crosses lie on top of the picture.
    if (bRasterMode) drawRegistrationCrosses(painter);
    if (!result.selectionText.isEmpty()) setStatus(result.selectionText);
}

// Draws at once, without waiting for a paint event, and updates the same stored window and hit
// points as a drawing on screen.
QImage frmView::renderPicture() {
    QImage image(Pic1->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintPicture(painter, image.size());
    return image;
}

// The asterisk follows the tab caption once something has changed: "A" gives "A - Просмотр
// чертежа" before and "A* - Просмотр чертежа" after. Code that changes bViewChanged has to call
// this again.
void frmView::ЗаголовокОкна() {
    setWindowTitle(m_services.tabCaption + (bViewChanged ? QStringLiteral("* - ") : QStringLiteral(" - ")) +
                   (bRasterMode ? QStringLiteral("Вставка растра") : QStringLiteral("Просмотр чертежа")));
}

void frmView::Увеличить() {
    // The window shown now; zooming in stops before it shows less than a
    // millimetre along its shorter side.
    const ViewWindow window = currentWindow();
    const double shorter = std::min(std::abs(window.right - window.left), std::abs(window.top - window.bottom));
    // The test is made on the span after the step: 0.0016 / 1.5 is about 0.00107 and goes on,
    // 0.0014 / 1.5 is about 0.00093 and stops. Written with a negated >=, it also stops when the
    // span is not a number.
    if (!(shorter / 1.5 >= kSmallestVisibleSpan)) return;
    // A smaller factor shows less of the world, so zooming in divides: 1 becomes about 0.667.
    sngZoom = static_cast<float>(sngZoom / 1.5);
    ОбновитьЧертеж();
}

// Computed from the present zoom rather than taken from m_lastWindow, because several wheel steps
// can arrive before a repaint and each must be checked against its own zoom. The scroll position
// is passed as 0, 0, as the caller uses only the width and height of the result.
ViewWindow frmView::currentWindow() const {
    std::int32_t last = -1;
    const BoundingBox box = pointRecords.empty() || bRasterMode ? BoundingBox{} : ComputeBoundingBox(pointRecords, 0, last);
    return ComputeViewWindow(DrawingExtent(box, drawableRaster()), QSizeF(Pic1->size()), logicalDpiX(),
                             {sngZoom, 0, 0});
}

void frmView::Уменьшить() {
    const float next = static_cast<float>(static_cast<double>(sngZoom) * 1.5);
    // Repeated steps would in the end leave the range of a float; the last finite zoom is then
    // kept.
    if (!std::isfinite(next)) return;
    sngZoom = next;
    ОбновитьЧертеж();
}

void frmView::moveBar(QScrollBar* bar, int step) {
    // At 950 a step of 100 stops at 1000.
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
    ОбновитьЧертеж();
}

// Answers true when the key was used, so that the caller stops passing it on. Arrows and Escape go
// by key code, zooming by the typed character, which makes the main keys and the keypad work
// alike.
bool frmView::handleKey(int key, const QString& text) {
    switch (key) {
        // reject() ends in done(), so Escape stores the placement and the records too.
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Down: moveBar(VS1, kArrowStep); return true;
        case Qt::Key_Up: moveBar(VS1, -kArrowStep); return true;
        case Qt::Key_Right: moveBar(HS1, kArrowStep); return true;
        case Qt::Key_Left: moveBar(HS1, -kArrowStep); return true;
        default: break;
    }
    if (text == QStringLiteral("+") || text == QStringLiteral("=")) {
        Увеличить();
        return true;
    }
    if (text == QStringLiteral("-") || text == QStringLiteral("_")) {
        Уменьшить();
        return true;
    }
    return false;
}

bool frmView::eventFilter(QObject* watched, QEvent* event) {
    // The picture's mouse events are handled here and go no further, so DrawingPicture needs no
    // mouse code of its own.
    if (watched == Pic1) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: Pic1_MouseDown(static_cast<QMouseEvent*>(event)); return true;
            case QEvent::MouseMove: Pic1_MouseMove(static_cast<QMouseEvent*>(event)); return true;
            case QEvent::MouseButtonRelease: Pic1_MouseUp(static_cast<QMouseEvent*>(event)); return true;
            default: break;
        }
    }
    if (watched == SB2[2] && event->type() == QEvent::MouseButtonPress) {
        SB2_PanelClick(3);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Characters typed into a style combo's text are the user's value ("0,5"), not zoom keys.
        const bool typing = qobject_cast<QLineEdit*>(watched) && !key->text().isEmpty() && key->key() != Qt::Key_Escape;
        if (!typing && handleKey(key->key(), key->text())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the keys that reach the dialog itself; the filter is installed only on its children.
void frmView::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event->key(), event->text())) QDialog::keyPressEvent(event);
}

void frmView::wheelEvent(QWheelEvent* event) {
    // A touchpad sends small deltas: they add up to one notch per step.
    m_wheelRemainder += event->angleDelta().y();
    while (m_wheelRemainder >= kWheelNotch) {
        m_wheelRemainder -= kWheelNotch;
        Увеличить();
    }
    while (m_wheelRemainder <= -kWheelNotch) {
        m_wheelRemainder += kWheelNotch;
        Уменьшить();
    }
    event->accept();
}

void frmView::FillSheetList() {
    Combo1->clear();
    Combo1->addItem(QStringLiteral("Весь чертеж"));
    // Entry n stands for sheet n and entry 0 for the whole drawing; SelectSheet relies on this
    // order.
    for (int n = 1; n <= lSheetRows * lSheetColumns; ++n) Combo1->addItem(QString::number(n) + QStringLiteral(" лист"));
    Combo1->setCurrentIndex(0);
}

// Saves the records when asked to, or when going from the whole drawing to a sheet, and puts them
// back when the whole drawing is chosen. Going from one sheet to another does neither, so the
// saved copy stays that of the whole drawing. An empty list has index -1, which counts as the
// whole drawing.
void frmView::SelectSheet(bool save) {
    const int index = Combo1->currentIndex();
    const RasterRecord* record = raster();
    if (record && record->registered) toolbarAction(QStringLiteral("keyClose"))->setEnabled(index < 1);
    if (save || (index > 0 && bWholeDrawing)) {
        savedPointRecords = pointRecords;
        savedLineRecords = lineRecords;
    } else if (index < 1) {
        // Assigns through the reference, so the caller's points are replaced too.
        pointRecords = savedPointRecords;
        lineRecords = savedLineRecords;
    }
    // Set only after the test above, which needs to know what was selected before.
    bWholeDrawing = index < 1;
    ОбновитьЧертеж();
}

void frmView::done(int result) {
    // The flag lets the closing work run once even if done() is called again.
    if (!m_unloaded) {
        m_unloaded = true;
        if (m_services.settings) {
            // Must come before QDialog::done, which hides the window, so that the placement is
            // taken while it is still shown.
            storeWindowPlacement(*m_services.settings, kPlacementKey, windowPlacementOf(*this, currentScreenLayout()));
        }
        SelectSheet(true);
        bViewReady = false;
    }
    QDialog::done(result);
}

}  // namespace veredan
