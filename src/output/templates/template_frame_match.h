#pragma once

#include <QString>
#include <vector>

#include "output/templates/print_templates.h"
#include "output/templates/template_frames.h"

namespace veredan {

class OfficeConverter;

// One entry of the frame-match table: a frame counts for the section kind
// sectionKey when its text begins with textPrefix (letter case ignored).
struct FrameMatchEntry {
    QString sectionKey;
    QString textPrefix;
};

// The measured frame in the template kind's unit (points for Word and Excel,
// hundredths of a millimetre for Writer); 0 when no frame matched.
struct FrameSize {
    double width = 0.0;
    double height = 0.0;
    bool found() const { return width != 0.0 && height != 0.0; }
};

// Applies the match table to the frames of a template of that kind: every
// matching frame (taken once per matching entry) can lower the width and, on
// its own, the height, so the smallest of each remains. Word and Excel sizes
// are compared in single precision, as those applications give them.
FrameSize matchTemplateFrame(const std::vector<TemplateFrame>& frames, TemplateKind kind, const QString& sectionKey,
                             const std::vector<FrameMatchEntry>& table);

struct FrameMeasurement {
    FrameSize size;
    QString error;  // why the template could not be read; empty when it was
    bool errorIsWholeMessage = false;
};

// Measures the drawing frame of a template file (see readTemplateFrames).
class TemplateFrameMeasurer {
public:
    virtual ~TemplateFrameMeasurer() = default;
    virtual FrameMeasurement measure(const QString& path, TemplateKind kind, const QString& sectionKey,
                                     const std::vector<FrameMatchEntry>& table) = 0;
};

class OfficeTemplateFrameMeasurer final : public TemplateFrameMeasurer {
public:
    explicit OfficeTemplateFrameMeasurer(OfficeConverter& converter) : m_converter(converter) {}
    FrameMeasurement measure(const QString& path, TemplateKind kind, const QString& sectionKey,
                             const std::vector<FrameMatchEntry>& table) override;

private:
    OfficeConverter& m_converter;
};

}  // namespace veredan
