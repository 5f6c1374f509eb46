#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>
#include <vector>

#include "common/drawing_records.h"
#include "common/style_pictures.h"
#include "drawing/drawing_renderer.h"
#include "drawing/raster_registration.h"
#include "drawing/view_interaction.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMouseEvent;
class QScrollBar;
class QToolBar;

namespace veredan {

class DocumentState;
class Prompts;
class SettingsStore;
struct RememberedFolders;

// What the drawing window needs of the program around it.
struct DrawingViewServices {
    SettingsStore* settings = nullptr;
    Prompts* prompts = nullptr;
    DocumentState* document = nullptr;  // holds the raster records
    // The caption of the main window's selected tab.
    QString tabCaption;
    // The section kind has a drawing (its style combos can be used).
    bool graphicSection = true;
    // Turns a raster path as stored into the file to open.
    std::function<QString(const QString&)> resolveRasterPath;
    // Marks the document modified and refreshes the main window's caption.
    std::function<void()> markModified;
    // Keeps the last line width typed (sTxtLineW); none: not remembered.
    RememberedFolders* remembered = nullptr;
    // Registration mode: the picture to register. The copy's raster record is
    // replaced only when the registration succeeds. Empty: the record's own path.
    QString registrationPath;
};

class DrawingPicture;

// The drawing view: the points, contours and separate lines of one section
// copy over its registered raster, with zoom, scrolling and labels. Modal;
// edits only the records it is given and the copy's raster record.
class frmView final : public QDialog {
public:
    frmView(std::vector<PointRecord>& points, std::vector<StyledLine> lines, int section, int copy, bool rasterMode,
            DrawingViewServices services, QWidget* parent = nullptr);
    ~frmView() override;

    // The load: answers false when the window must not be shown (too little
    // to draw, a raster that cannot be read); it then has said why.
    bool load();

    void ОбновитьЧертеж();
    void ЗаголовокОкна();
    void Увеличить();
    void Уменьшить();

    bool viewChanged() const { return bViewChanged; }
    double zoom() const { return sngZoom; }
    QScrollBar* horizontalBar() const { return HS1; }
    QScrollBar* verticalBar() const { return VS1; }
    QAction* toolbarAction(const QString& key) const;
    QString statusText(int panel) const;
    // The picture as painted now, at the picture widget's size.
    QImage renderPicture();

    void done(int result) override;

    // The selection and the style controls that change it.
    ViewSelection selection() const { return {lSelectedPoint, lSelectedSegment}; }
    void setSelection(ViewSelection selection);
    QComboBox* styleCombo(int index) const { return ICm1[index]; }
    void UpdateStyleControls();
    void ICm1_Click(int index);
    void ICm1_Change(int index);
    void SB2_PanelClick(int panel);
    // The separate lines with their present styles, and which ones changed.
    const std::vector<StyledLine>& lines() const { return lineRecords; }
    bool lineChanged(std::size_t index) const { return index < m_lineChanged.size() && m_lineChanged[index]; }
    // A raster was registered in this window.
    bool rasterRegistered() const { return m_rasterRegistered; }
    int registrationPointCount() const { return static_cast<int>(m_regPoints.size()); }
    // The picture widget and where a picture coordinate (x east or pixel
    // column, y north or pixel row) lies on it, as the last drawing placed it.
    QWidget* picture() const;
    QPointF widgetPositionOf(double x, double y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Pic1_MouseDown(QMouseEvent* event);
    void Pic1_MouseMove(QMouseEvent* event);
    void Pic1_MouseUp(QMouseEvent* event);
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class DrawingPicture;
    void paintPicture(QPainter& painter, QSize size);
    bool handleKey(int key, const QString& text);
    void moveBar(QScrollBar* bar, int step);
    bool loadRasterPicture();
    void deleteRaster();
    void FillSheetList();
    void SelectSheet(bool save);
    RasterRecord* raster() const;
    const RasterRecord* drawableRaster() const;
    void setStatus(const QString& text);
    // The world window at the present zoom, as the next drawing will show it.
    ViewWindow currentWindow() const;
    // The picture coordinates of a widget position under the last drawing.
    std::optional<QPointF> pictureCoordinates(QPointF widgetPosition) const;
    void panTo(QPointF picturePosition);
    void takeRegistrationPoint(QPointF picturePosition);
    void finishRegistration();
    void drawRegistrationCrosses(QPainter& painter) const;
    void viewChange();
    void setStyleComboText(int index, const QString& text);
    void selectStyleEntry(int index, const QString& value, bool numberAbove0);
    void toolbarFlagClicked(const QString& key, bool pressed);
    QString* selectedColor();
    QString* selectedStyle();
    void flagSelectedChanged(bool point);

    std::vector<PointRecord>& pointRecords;
    std::vector<StyledLine> lineRecords;
    std::vector<PointRecord> savedPointRecords;
    std::vector<StyledLine> savedLineRecords;
    int lViewSection;
    int lViewCopy;
    bool bRasterMode;
    DrawingViewServices m_services;

    bool bViewReady = false;
    bool bViewChanged = false;
    bool bWholeDrawing = true;
    int lSheetRows = 1;
    int lSheetColumns = 1;
    int lSelectedPoint = -1;
    int lSelectedSegment = -1;
    float sngZoom = 1.0f;
    int m_wheelRemainder = 0;
    bool m_unloaded = false;
    QImage Pic0;
    RasterRecord m_registrationRaster;  // the picture in its own pixels, registration mode
    RasterRecord m_pendingRaster;       // the record a successful registration stores
    std::vector<RegistrationPoint> m_regPoints;
    bool m_rasterRegistered = false;
    std::vector<char> m_lineChanged;
    // Mouse state of the picture: the press in picture units and in pixels.
    bool bMouseDown = false;
    bool bDragged = false;
    QPointF m_down;
    QPointF m_downPixels;
    ViewWindow m_lastWindow;
    std::vector<HitPoint> m_hitPoints;  // the points as the last drawing placed and joined them
    bool m_hasWindow = false;
    bool m_updatingControls = false;
    DrawingRenderer m_renderer;
    StyleImageLists m_pictures;

    QToolBar* Toolbar1 = nullptr;
    QFrame* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* ICm1[3] = {nullptr, nullptr, nullptr};
    DrawingPicture* Pic1 = nullptr;
    QScrollBar* HS1 = nullptr;
    QScrollBar* VS1 = nullptr;
    QLabel* SB2[3] = {nullptr, nullptr, nullptr};
};

// True when a single point can give the view its scale: its symbol text is
// not empty, is no symbol name, and is a radius ("радиус …" or a number that
// is not 0).
bool SinglePointHasScale(const PointRecord& point);

}  // namespace veredan
