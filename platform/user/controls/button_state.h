// How a button follows the mouse and the Space key, as a value that a test can drive
// without a window. The button's window procedure feeds it events and carries out the
// step's effects; WM_PAINT only reads the highlight that results.
//
//   phase          event            next           highlight  capture   clicks
//   Idle           PressInside      Mouse          on         take      no
//   Idle           SpaceDown        Key            on         -         no
//   Mouse          MoveOutside      MouseOutside   off        -         no
//   MouseOutside   MoveInside       Mouse          on         -         no
//   Mouse          ReleaseInside    Idle           off        release   yes
//   MouseOutside   ReleaseInside    Idle           off        release   yes
//   Mouse          ReleaseOutside   Idle           off        release   no
//   MouseOutside   ReleaseOutside   Idle           off        release   no
//   Key            SpaceUp          Idle           off        -         yes
//   Mouse          Cancel           Idle           off        release   no
//   MouseOutside   Cancel           Idle           off        release   no
//   Key            Cancel           Idle           off        -         no
//   any other pair: no change, no effect
#pragma once

namespace platform::controls {

enum class ButtonPhase { Idle, Mouse, MouseOutside, Key };
enum class ButtonEvent { PressInside, MoveInside, MoveOutside, ReleaseInside, ReleaseOutside, SpaceDown, SpaceUp, Cancel };
enum class HighlightChange { Keep, On, Off };

struct ButtonStep {
    ButtonPhase next = ButtonPhase::Idle;
    HighlightChange highlight = HighlightChange::Keep;
    bool takeCapture = false;
    bool releaseCapture = false;
    bool click = false;
};

ButtonStep StepButton(ButtonPhase phase, ButtonEvent event);

}  // namespace platform::controls
