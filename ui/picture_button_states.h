#pragma once

#include <array>

namespace board {

// The rules of a picture button, apart from any toolkit: the mouse events a
// platform reports go in; out come the state to paint, whether the button
// holds the mouse capture, and when its click fires. "inside" tells whether
// the pointer is over the button.
class PictureButtonStates {
 public:
  enum class State { Normal, Over, Pressed };
  // The picture slots, in the order of FormControl::pictures.
  enum class Slot { Normal, Over, Pressed, Disabled };
  static constexpr int kSlotCount = 4;

  // What the platform does after an event: repaint, because the state
  // changed, and then fire the click. The click comes last: its handler may
  // destroy the button.
  struct Reaction {
    bool repaint = false;
    bool click = false;
  };

  // The pointer moved, over the button or, while it holds the capture, away
  // from it.
  Reaction MouseMoved(bool inside, bool leftHeld);
  // The pointer is no longer the button's: it left without the capture, or
  // another window took the capture away.
  Reaction MouseLeft();
  Reaction LeftPressed(bool inside);
  Reaction LeftReleased(bool inside);
  Reaction EnabledChanged(bool enabled);

  State Current() const { return state_; }
  // Whether the button wants every mouse event, wherever the pointer is: the
  // platform takes or releases its capture to match after each event.
  bool Captures() const { return captures_; }
  // The picture to paint, given which slots hold one: the slot of the state
  // (or Disabled) when it holds a picture, else Normal.
  Slot ShownSlot(const std::array<bool, kSlotCount>& filled) const;

 private:
  Reaction MoveTo(State state);

  State state_ = State::Normal;
  bool enabled_ = true;
  bool captures_ = false;
};

}  // namespace board
