/*
 * Forwards the pickers' requests to the main window, which has to outlive this host because only a
 * reference is held.
 */
#include "shell/window_picker_host.h"

#include "shell/main_window.h"

namespace veredan {

StatusSink& WindowPickerHost::status() { return m_window.status(); }

RememberedFolders& WindowPickerHost::folders() { return m_window.rememberedFolders(); }

QString WindowPickerHost::programFolder() const { return m_window.context().programFolder; }

}  // namespace veredan
