#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <variant>

namespace veredan {

class DocumentDefinition;

// The controls that show one element (one field of one section copy).
// Any of them may be absent.
struct ElementControls {
    QPointer<QWidget> main;     // text box, combo, grid, date picker, check box, line or label
    QPointer<QWidget> caption;  // caption label
    QPointer<QWidget> note;     // note label
    QPointer<QWidget> button;   // browse or fill button
};

// The property every registered control carries: its element number (int).
inline constexpr char kElementNumberProperty[] = "elementNumber";

// Maps element numbers to the controls the page builder created for them.
// Registering a control stamps its element number on it, so the number is
// found back from the control alone (ЭлементНомер). A control that is
// destroyed drops out of the registry by itself.
class ElementRegistry {
public:
    // Refused (false) for a number outside 0 to 299 999. Replaces what the
    // number had.
    bool add(int number, const ElementControls& controls);
    void remove(int number);
    void clear();
    // Nothing for a number without controls.
    const ElementControls* find(int number) const;
    int size() const { return int(m_controls.size()); }

private:
    QHash<int, ElementControls> m_controls;
};

// Which control a field's control kind shows its value in.
enum class MainControl {
    None,          // a control kind not known
    OneLineText,   // Text
    MultiLineText, // TextM
    Label,         // caption text only
    Line,          // separator
    Grid,          // table
    Combo,
    DatePicker,
    CheckBox,
    ComputedText,  // no control: the value is a computed text
};

// The main control of a control kind; text kinds take one line when the
// current size is 1, several lines otherwise (ТекстН always one line).
MainControl mainControlOf(const QString& controlKind, const QString& currentSize);

// What Элемент asks for.
enum ElementPart : int {
    kElementMain = 0,
    kElementCaption = 1,
    kElementNote = 2,
    kElementButton = 3,
};

// The answer of Элемент: nothing, a control, or the text of a computed field.
using ElementValue = std::variant<std::monostate, QWidget*, QString>;

// The control of an element: part kElementMain gives the field's main
// control (or, for a computed field, its text, which is always empty),
// kElementCaption/Note/Button the caption label, note label and button
// whatever the control kind. Nothing for -1, a number outside 0 to 299 999,
// a field index past the definition's fields, another part code, an unknown
// control kind, or an element without that control.
ElementValue Элемент(const DocumentDefinition& definition, const ElementRegistry& registry, int number, int part);

// The control Элемент answers, or nullptr.
QWidget* elementControl(const DocumentDefinition& definition, const ElementRegistry& registry, int number, int part);

// The element number of a field control; -1 for nullptr and for an object
// that carries no valid element number (e.g. the overlay cell editor).
int ЭлементНомер(const QObject* control);

}  // namespace veredan
