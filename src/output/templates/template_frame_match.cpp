/*
 * Reduces the text frames of a template to one size for a section kind. The measurer has the
 * frames read from the file, then matchTemplateFrame converts each size from EMU to the kind's
 * unit and keeps the smallest width and height among the frames whose text and section fit the
 * table. A failed read passes its error on and leaves the size at zero.
 */
#include "output/templates/template_frame_match.h"

namespace veredan {
namespace {

double sizeInUnit(double emu, TemplateKind kind) {
    // A hundredth of a millimetre is 360 EMU and a point 12700, so 18 cm (6480000 EMU) is 18000
    // for Writer and about 510.24 points otherwise.
    if (kind == TemplateKind::Writer) return emu / 360.0;
    // Word and Excel give sizes in points as single-precision numbers.
    return double(float(emu / 12700.0));
}

}  // namespace

FrameSize matchTemplateFrame(const std::vector<TemplateFrame>& frames, TemplateKind kind, const QString& sectionKey,
                             const std::vector<FrameMatchEntry>& table) {
    FrameSize size;
    for (const TemplateFrame& frame : frames) {
        const QString text = frame.text.trimmed().toUpper();
        if (text.isEmpty()) continue;
        const double width = sizeInUnit(frame.widthEmu, kind);
        const double height = sizeInUnit(frame.heightEmu, kind);
        for (const FrameMatchEntry& entry : table) {
            const QString prefix = entry.textPrefix.toUpper();
            if (text.left(prefix.size()) != prefix || entry.sectionKey != sectionKey) continue;
            // Zero means nothing measured yet. Frames of 500 × 300 and 400 × 600 leave 400 × 300,
            // a pair no single frame need have.
            if (size.width == 0.0 || size.width > width) size.width = width;
            if (size.height == 0.0 || size.height > height) size.height = height;
        }
    }
    return size;
}

FrameMeasurement OfficeTemplateFrameMeasurer::measure(const QString& path, TemplateKind kind, const QString& sectionKey,
                                                      const std::vector<FrameMatchEntry>& table) {
    const TemplateFrameList frames = readTemplateFrames(path, kind, m_converter);
    FrameMeasurement result;
    result.error = frames.error;
    result.errorIsWholeMessage = frames.errorIsWholeMessage;
    if (frames.ok()) result.size = matchTemplateFrame(frames.frames, kind, sectionKey, table);
    return result;
}

}  // namespace veredan
