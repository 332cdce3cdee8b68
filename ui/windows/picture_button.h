#pragma once

#include <array>
#include <functional>

#include "text/byte_seq.h"
#include "ui/form.h"
#include "ui/picture_button_states.h"
#include "ui/windows/bitmap_picture.h"
#include "ui/windows/control_window.h"
#include "ui/windows/mouse_states.h"

namespace board {

// A button drawn as one of its four pictures: black, then the picture of
// its state at its top left corner. The mouse drives it through the button
// rules (picture_button_states.h); a release over it fires click.
class PictureButton : public ControlWindow {
 public:
  using Slot = PictureButtonStates::Slot;

  PictureButton(Cursor cursor, std::function<void()> click);

  // Stores and decodes the picture of a slot, for the display's scale, and
  // repaints at once.
  void SetPicture(Slot slot, const ByteSeq& png);
  void SetScale(const DisplayScale& scale) override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Apply(PictureButtonStates::Reaction reaction);
  void RepaintNow();
  void Paint(HDC dc) override;

  HCURSOR cursor_;
  std::function<void()> click_;
  MouseStates mouse_;
  DisplayScale scale_;
  std::array<ByteSeq, PictureButtonStates::kSlotCount> pngs_;
  std::array<BitmapPicture, PictureButtonStates::kSlotCount> pictures_;
};

}  // namespace board
