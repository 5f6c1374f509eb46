#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "drawing/document_point_numbers.h"
#include "drawing/point_insertion_prompt.h"
#include "platform/settings_store.h"

namespace veredan::testing {

// Answers "Параметры вставки" from a script, in order, through the dialog's
// real load and confirm steps: each reply either changes the loaded form and
// confirms it, or cancels. Every form shown is recorded. A dialog with no
// scripted reply fails the test and is cancelled.
class ScriptedPointInsertionOptions final : public PointInsertionOptionsPrompt {
public:
    using Edit = std::function<void(PointInsertionForm&)>;

    ScriptedPointInsertionOptions(SettingsStore& settings, const DocumentPointNumbers& numbers)
        : m_settings(settings), m_numbers(numbers) {}

    ScriptedPointInsertionOptions& thenConfirm(Edit edit = {}) {
        m_replies.push_back(edit ? std::move(edit) : Edit([](PointInsertionForm&) {}));
        return *this;
    }
    ScriptedPointInsertionOptions& thenCancel() {
        m_replies.push_back(std::nullopt);
        return *this;
    }

    std::optional<PointInsertionOptions> ask(PointInsertionOptions& kept,
                                             const PointInsertionDialogContext& context = {}) override {
        PointInsertionForm form = LoadPointInsertionForm(kept, m_numbers.nextFreePointNumber(), m_settings, context);
        m_shown.push_back(form);
        if (m_replies.empty()) {
            ADD_FAILURE() << "\"Параметры вставки\" was shown without a scripted reply";
            return std::nullopt;
        }
        std::optional<Edit> reply = std::move(m_replies.front());
        m_replies.pop_front();
        if (!reply) return std::nullopt;
        (*reply)(form);
        return ConfirmPointInsertionForm(form, kept, m_settings, context);
    }

    const std::vector<PointInsertionForm>& shown() const { return m_shown; }
    bool allAnswered() const { return m_replies.empty(); }

private:
    SettingsStore& m_settings;
    const DocumentPointNumbers& m_numbers;
    std::deque<std::optional<Edit>> m_replies;
    std::vector<PointInsertionForm> m_shown;
};

}  // namespace veredan::testing
