#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "drawing/point_tools/coordinate_transfer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace veredan {

class DocumentDefinition;
class DocumentState;
class PointTablePages;
class Prompts;
class StatusSink;
struct StyleImageLists;

// The choices of the copy-coordinates dialog that outlast it: the next
// opening starts from them. OK replaces them; Отмена leaves them.
struct CoordinateCopyPresets {
    QString sChosenSection;  // a catalogue key or "-4" (every section)
    int lChosenCopy = 1;
    bool copyAllCopies = false;
    PointStyleSet newPointStyles;
    PointStyleSet existingPointStyles;
};

// What the dialog reads of the open plan and the window.
struct CoordinateCopyServices {
    const DocumentDefinition& definition;
    const DocumentState& state;
    const PointTablePages& pages;
    const StyleImageLists& styleImages;
    Prompts& prompts;
    StatusSink& status;
    QString& lineWidth;  // sTxtLineW
    std::function<void()> openManual;
};

// "Копирование координат": lists every present copy of a catalogue table
// that holds data, plus "Все разделы", and the styles for new and existing
// points. Copies nothing itself.
class frmImDial final : public QDialog {
public:
    frmImDial(bool fromGr, const PointTableCatalogue& catalogue, const CoordinateCopyServices& services,
              CoordinateCopyPresets& presets, QWidget* parent = nullptr);

    // False (after the status and the message) when no table holds coordinates.
    bool load();
    std::optional<CoordinateCopyChoice> choice() const { return m_choice; }

    // ICm1(k), k 0..3 new points, 4..7 existing ones: what choosing an item does.
    void chooseStyle(int k, int index);
    QComboBox* styleCombo(int k) const { return m_combos[static_cast<size_t>(k)]; }
    QComboBox* sourceList() const { return Cm1; }
    QCheckBox* allCopies() const { return AllEx; }
    QCheckBox* allTables() const { return AllTables; }
    QCheckBox* fromSource(int group) const { return m_fromSource[static_cast<size_t>(group)]; }
    // The source list's change: both style groups, and the grey boxes of "Все разделы".
    void sourceChanged();
    void groupChanged(int group);

private:
    void confirm();
    void rememberStyle(int k);
    bool everySection() const;

    bool m_fromGr;
    const PointTableCatalogue& m_catalogue;
    CoordinateCopyServices m_services;
    CoordinateCopyPresets& m_presets;
    std::optional<CoordinateCopyChoice> m_choice;
    QComboBox* Cm1 = nullptr;
    QCheckBox* AllEx = nullptr;
    QCheckBox* AllTables = nullptr;
    std::array<QGroupBox*, 2> m_frames{};
    std::array<QCheckBox*, 2> m_fromSource{};
    std::array<QComboBox*, 8> m_combos{};
    std::array<std::pair<int, QString>, 8> m_remembered{};
};

// The dialog as the coordinate transfer asks for it, shown modally over the window.
class CoordinateCopyWindowDialog final : public CoordinateCopyDialog {
public:
    CoordinateCopyWindowDialog(CoordinateCopyServices services, CoordinateCopyPresets& presets, QWidget* parent)
        : m_services(std::move(services)), m_presets(presets), m_parent(parent) {}
    std::optional<CoordinateCopyChoice> choose(bool fromGraphicTable, const PointTableCatalogue& catalogue) override;

private:
    CoordinateCopyServices m_services;
    CoordinateCopyPresets& m_presets;
    QWidget* m_parent;
};

}  // namespace veredan
