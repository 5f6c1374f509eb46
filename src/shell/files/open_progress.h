#pragma once

#include <QString>

#include <optional>

namespace veredan {

// The progress bar of the document reader in the status panel: 50 steps of
// two per cent, one step after every (line count / 50, at least 1) + 1 lines.
class OpenProgress {
public:
    explicit OpenProgress(qsizetype lineBreaks);
    // Called before each line is read; the new status text when a step is taken.
    std::optional<QString> beforeLine();

private:
    qsizetype m_step;
    qsizetype m_lines = 0;
    int m_steps = 0;
};

// "Открытие файла: " followed by twice the steps, "% ", a ":" per step and
// a "." for every step up to 50 still to go.
QString openProgressText(int steps);

}  // namespace veredan
