/*
 * Computes each button transition without stored state: the result depends only on the phase and
 * event passed in, so the caller must keep the returned phase for the next call.
 */
#include "platform/user/controls/button_state.h"

namespace platform::controls {

ButtonStep StepButton(ButtonPhase phase, ButtonEvent event)
{
    using P = ButtonPhase;
    using E = ButtonEvent;
    using H = HighlightChange;
    // Both mouse phases hold the capture taken on the press, so leaving either must release it;
    // Key never took it.
    bool mouse = phase == P::Mouse || phase == P::MouseOutside;
    switch (event) {
    case E::PressInside:
        if (phase == P::Idle) return {P::Mouse, H::On, true, false, false};
        break;
    case E::SpaceDown:
        if (phase == P::Idle) return {P::Key, H::On, false, false, false};
        break;
    case E::MoveOutside:
        if (phase == P::Mouse) return {P::MouseOutside, H::Off, false, false, false};
        break;
    case E::MoveInside:
        if (phase == P::MouseOutside) return {P::Mouse, H::On, false, false, false};
        break;
    case E::ReleaseInside:
    case E::ReleaseOutside:
        // The event decides the click, not the phase: MouseOutside with ReleaseInside still
        // clicks.
        if (mouse) return {P::Idle, H::Off, false, true, event == E::ReleaseInside};
        break;
    case E::SpaceUp:
        if (phase == P::Key) return {P::Idle, H::Off, false, false, true};
        break;
    case E::Cancel:
        if (phase != P::Idle) return {P::Idle, H::Off, false, mouse, false};
        break;
    }
    // Ignored pairs land here, so a repeated SpaceDown in Key keeps the highlight.
    return {phase, H::Keep, false, false, false};
}

}  // namespace platform::controls
