#include "ui/picture_button_states.h"

namespace board {

PictureButtonStates::Reaction PictureButtonStates::MoveTo(State state) {
  const bool changed = state_ != state;
  state_ = state;
  return {.repaint = changed};
}

// Hovering captures the mouse, so that leaving is seen as a move outside.
// Leaving lets the capture go unless a press is still held: the release
// must come back here to be judged.
PictureButtonStates::Reaction PictureButtonStates::MouseMoved(bool inside,
                                                              bool leftHeld) {
  if (!enabled_) return {};
  if (!inside) {
    captures_ = captures_ && leftHeld;
    return MoveTo(State::Normal);
  }
  captures_ = true;
  return MoveTo(leftHeld ? State::Pressed : State::Over);
}

PictureButtonStates::Reaction PictureButtonStates::MouseLeft() {
  captures_ = false;
  return MoveTo(State::Normal);
}

PictureButtonStates::Reaction PictureButtonStates::LeftPressed(bool inside) {
  if (!enabled_ || !inside) return {};
  captures_ = true;
  return MoveTo(State::Pressed);
}

// A click is a release over the button; one anywhere else fires nothing.
PictureButtonStates::Reaction PictureButtonStates::LeftReleased(bool inside) {
  captures_ = false;
  Reaction reaction = MoveTo(State::Normal);
  reaction.click = inside && enabled_;
  return reaction;
}

// Painting changes with the disabled picture even when the state does not.
PictureButtonStates::Reaction PictureButtonStates::EnabledChanged(
    bool enabled) {
  enabled_ = enabled;
  if (!enabled) captures_ = false;
  state_ = enabled ? state_ : State::Normal;
  return {.repaint = true};
}

PictureButtonStates::Slot PictureButtonStates::ShownSlot(
    const std::array<bool, kSlotCount>& filled) const {
  const auto ifFilled = [&filled](Slot slot) {
    return filled[static_cast<int>(slot)] ? slot : Slot::Normal;
  };
  switch (state_) {
    case State::Over:
      return ifFilled(Slot::Over);
    case State::Pressed:
      return ifFilled(Slot::Pressed);
    case State::Normal:
      break;
  }
  return enabled_ ? Slot::Normal : ifFilled(Slot::Disabled);
}

}  // namespace board
