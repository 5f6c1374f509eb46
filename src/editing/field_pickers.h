#pragma once

#include <QString>

namespace veredan {

class DocumentPages;
class PickerHost;

// The browse button of the classifier database field (ПутьККладр): lets the
// user pick any existing file, starting in the folder of the field's path
// (the program folder for a bare name), and stores its full path. Every
// refusal leaves the field as it was.
void ChooseClassifierDatabase(PickerHost& host, DocumentPages& pages, int element);

// The browse button of a drawing's picture field: lets the user pick a
// picture (or, in PDF mode, a document image) and stores the bare name when
// it lies directly in the program's "Растры" folder, else the full path.
// sOpenRisPath follows every chosen file's folder. In picture mode a filled
// field is replaced only after the user agrees.
void ChoosePictureFile(PickerHost& host, DocumentPages& pages, int element, bool pdfMode);

}  // namespace veredan
