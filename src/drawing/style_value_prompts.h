#pragma once

#include <QString>

#include <optional>

namespace veredan {

class Prompts;
struct RememberedFolders;

// The values behind the last entries of the style combos, asked of the user.
// Each answers nullopt when the user cancels or gives nothing; then nothing
// is remembered.

// "другая...": a line width in millimetres, proposing the last width typed
// (sTxtLineW), which a given answer replaces.
std::optional<QString> AskLineWidth(Prompts& prompts, RememberedFolders* remembered);

// "палитра...": a colour from the colour dialog, as the decimal text of its
// value; the dialog starts at the current colour text's value.
std::optional<QString> AskColorNumber(Prompts& prompts, const QString& currentColor);

// "радиус...": a circle's radius in metres, as typed.
std::optional<QString> AskRadius(Prompts& prompts);

}  // namespace veredan
