#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace veredan {

class DocumentState;
class Prompts;

// A section copy whose raster is registered, as the chooser lists it.
struct RasterChoice {
    QString text;  // the kind's caption, " (2)" from the second copy on
    int kind = 0;
    int copy = 1;
};

// The present copies with a registered raster, kind by kind, copy by copy.
std::vector<RasterChoice> RegisteredRasterChoices(const DocumentState& source, const QStringList& kindCaptions);

struct ChosenRaster {
    QString sChosenSection;  // the section kind's index as decimal text
    int lChosenCopy = 1;
};

// "Копирование растра": the user picks the section copy whose registered
// raster is to be copied; the source is the open document or another plan
// file's state. The highlighted entry's picture is previewed, decoded
// reduced. Copies nothing itself.
class frmImPic final : public QDialog {
public:
    frmImPic(const DocumentState& source, QStringList kindCaptions, Prompts& prompts,
             std::function<QString(const QString&)> resolvePath, std::function<void()> openManual,
             QWidget* parent = nullptr);

    // False (after the message) when there is nothing to choose.
    bool load();
    // Cm1's click: shows the chosen entry's picture.
    void entryChosen();
    std::optional<ChosenRaster> chosen() const { return m_chosen; }
    // Whether the preview holds a picture.
    bool hasPreview() const;

private:
    const DocumentState& m_source;
    QStringList m_captions;
    Prompts& m_prompts;
    std::function<QString(const QString&)> m_resolvePath;
    std::optional<ChosenRaster> m_chosen;
    QComboBox* Cm1 = nullptr;
    QLabel* Pic1 = nullptr;
};

// Shows frmImPic modally; the choice made with OK, nullopt otherwise.
std::optional<ChosenRaster> ChooseRasterSource(const DocumentState& source, const QStringList& kindCaptions,
                                               Prompts& prompts, std::function<QString(const QString&)> resolvePath,
                                               std::function<void()> openManual, QWidget* parent);

}  // namespace veredan
