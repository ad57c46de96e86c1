/*
 * Keeps anchor and caret inside the text while it is edited, with insertion and both deletions
 * going through ReplaceSelection. Deleting without a selection first selects one character, then
 * replaces it with nothing.
 */
#include "platform/user/controls/edit_line.h"

#include <algorithm>

namespace platform::controls {

void EditLine::SetText(std::string newText)
{
    text = std::move(newText);
    anchor = caret = 0;
}

void EditLine::Select(size_t from, size_t to)
{
    anchor = std::min(from, text.size());
    caret = std::min(to, text.size());
}

void EditLine::MoveCaret(size_t to, bool extend)
{
    caret = std::min(to, text.size());
    if (!extend) anchor = caret;
}

EditLine::Edit EditLine::ReplaceSelection(const std::string& insert, const FitsBox& fits)
{
    size_t start = SelectionStart(), end = SelectionEnd();
    // With limit 10, "abcdefgh" and "cd" selected, kept is 6 and room 4: inserting "VWXYZ" gives
    // "abVWXYefgh", the caret at 6 and a Limit refusal.
    size_t kept = text.size() - (end - start);
    size_t room = limit > kept ? limit - kept : 0;
    size_t count = std::min(insert.size(), room);
    Edit edit;
    if (count < insert.size()) edit.refusal = EditRefusal::Limit;
    auto candidate = [&](size_t n) { return text.substr(0, start) + insert.substr(0, n) + text.substr(end); };
    if (fits && count > 0 && !fits(candidate(count))) {
        // The widest prefix of insert that still fits: fitting only gets harder as it grows.
        size_t low = 0, high = count;
        while (low < high) {
            // Rounded up so that low = mid makes progress. A prefix of 0 is assumed, not tested,
            // to fit.
            size_t mid = (low + high + 1) / 2;
            if (fits(candidate(mid))) low = mid;
            else high = mid - 1;
        }
        count = low;
        edit.refusal = EditRefusal::Width;
    }
    // A refused insertion leaves the selection in place rather than deleting it.
    if (count == 0 && (start == end || !insert.empty())) return edit;
    text = candidate(count);
    anchor = caret = start + count;
    edit.changed = true;
    return edit;
}

bool EditLine::DeleteBackward()
{
    if (!HasSelection()) {
        if (caret == 0) return false;
        // Selects the character before the caret; the replacement then puts both ends at its
        // start.
        anchor = caret - 1;
    }
    return ReplaceSelection({}, nullptr).changed;
}

bool EditLine::DeleteForward()
{
    if (!HasSelection()) {
        if (caret >= text.size()) return false;
        // The anchor may lie after the caret, as the selection's ends are sorted when read.
        anchor = caret + 1;
    }
    return ReplaceSelection({}, nullptr).changed;
}

}  // namespace platform::controls
