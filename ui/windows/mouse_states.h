#pragma once

#include <windows.h>

#include <optional>

#include "ui/picture_button_states.h"

namespace board {

// Feeds a button window's mouse messages to the button rules and keeps the
// window's mouse capture in step with them. The owner repaints and fires the
// click as the reactions say.
class MouseStates {
 public:
  // The reaction to a message for the window hwnd, when it is one the rules
  // know; nullopt for every other message.
  std::optional<PictureButtonStates::Reaction> React(HWND hwnd, UINT message,
                                                     WPARAM wParam,
                                                     LPARAM lParam);
  const PictureButtonStates& States() const { return states_; }

 private:
  PictureButtonStates::Reaction Judge(HWND hwnd, UINT message, WPARAM wParam,
                                      LPARAM lParam);

  PictureButtonStates states_;
};

}  // namespace board
