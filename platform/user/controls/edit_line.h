// The text and selection of a single-line edit box, apart from its window: what typing,
// deleting and selecting do, and what the text limit and the box's width refuse.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform::controls {

constexpr size_t kDefaultEditLimit = 30000;
constexpr size_t kLargestEditLimit = 65535;   // what EM_LIMITTEXT 0 means

// Whether a whole text would still fit in the box (always true for a scrolling box).
using FitsBox = std::function<bool(const std::string& text)>;

enum class EditRefusal { None, Limit, Width };

struct EditLine {
    std::string text;
    size_t anchor = 0;   // the selection runs from anchor to caret, either way round
    size_t caret = 0;
    size_t limit = kDefaultEditLimit;

    size_t SelectionStart() const { return anchor < caret ? anchor : caret; }
    size_t SelectionEnd() const { return anchor < caret ? caret : anchor; }
    bool HasSelection() const { return anchor != caret; }

    // Puts text in whole, the caret at its start; the limit does not apply.
    void SetText(std::string newText);
    // Both ends clamped to the text.
    void Select(size_t from, size_t to);
    void MoveCaret(size_t to, bool extend);

    // Replaces the selection with as much of insert as the limit and the box allow;
    // changed tells whether the text changed, refusal whether part of insert was refused.
    struct Edit {
        bool changed = false;
        EditRefusal refusal = EditRefusal::None;
    };
    Edit ReplaceSelection(const std::string& insert, const FitsBox& fits);
    bool DeleteBackward();   // Backspace: the selection, else the character before the caret
    bool DeleteForward();    // Delete: the selection, else the character after the caret
};

}  // namespace platform::controls
