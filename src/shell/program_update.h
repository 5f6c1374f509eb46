#pragma once

namespace veredan {

class Prompts;

// The "update the program" command: the program is updated with the system's
// packages, so it tells the user so; it downloads and runs nothing.
void tellHowToUpdate(Prompts& prompts);

}  // namespace veredan
