/*
 * Counts the lines read and turns them into a status text with a bar.
 */
#include "shell/files/open_progress.h"

#include <algorithm>

namespace veredan {

namespace {
constexpr int kBarLength = 50;
}

OpenProgress::OpenProgress(qsizetype lineBreaks) : m_step(std::max<qsizetype>(1, lineBreaks / kBarLength)) {}

std::optional<QString> OpenProgress::beforeLine() {
    // With 1000 line breaks m_step is 20: calls 1 to 20 answer nothing, the 21st gives "2%" and
    // counting restarts.
    if (++m_lines <= m_step)
        return std::nullopt;
    ++m_steps;
    m_lines = 0;
    return openProgressText(m_steps);
}

QString openProgressText(int steps) {
    return QStringLiteral("Открытие файла: ") + QString::number(2 * steps) + QStringLiteral("% ") +
           QString(steps, QLatin1Char(':')) + QString(std::max(0, kBarLength - steps), QLatin1Char('.'));
}

}  // namespace veredan
