/*
 * Asks for a line width, colour or radius through Prompts and hands the answer back as text,
 * without checking that a typed width or radius is a number.
 */
#include "drawing/style_value_prompts.h"

#include "common/style_tables.h"
#include "platform/prompts.h"
#include "platform/remembered_folders.h"

namespace veredan {

std::optional<QString> AskLineWidth(Prompts& prompts, RememberedFolders* remembered) {
    const std::optional<QString> answer = prompts.inputText(QStringLiteral("Введите толщину линии в миллиметрах:"),
                                                            remembered ? remembered->sTxtLineW : QString());
    // A blank answer counts as a cancel, so it cannot overwrite the remembered width.
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    // Kept and returned exactly as typed, surrounding blanks included, unlike the radius, which is
    // trimmed.
    if (remembered) remembered->sTxtLineW = *answer;
    return *answer;
}

std::optional<QString> AskColorNumber(Prompts& prompts, const QString& currentColor) {
    QString current = currentColor;
    const std::optional<int> chosen = prompts.chooseColor(ColorFromName(current));
    if (!chosen) return std::nullopt;
    return QString::number(*chosen);
}

std::optional<QString> AskRadius(Prompts& prompts) {
    const std::optional<QString> answer =
        prompts.inputText(QStringLiteral("Введите радиус окружности в метрах:"), QString());
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    return answer->trimmed();
}

}  // namespace veredan
