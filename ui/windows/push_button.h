#pragma once

#include <functional>

#include "ui/form.h"
#include "ui/windows/control_colours.h"
#include "ui/windows/control_window.h"
#include "ui/windows/mouse_states.h"

namespace board {

// A push button drawn in the form's colours: a raised face (sunken while
// pressed) in its background colour, the hover colour while the mouse is
// over it, else the focus colour while it has the focus; its caption
// centred. The mouse follows the same rules as a picture button's, so a
// click is a release over it; Space clicks it while it has the focus.
class PushButton : public ControlWindow {
 public:
  PushButton(const FormControl& control, std::function<void()> click)
      : control_(control), click_(std::move(click)) {}

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Apply(PictureButtonStates::Reaction reaction);
  Colour FaceColour() const;
  void Paint(HDC dc) override;
  void PaintCaption(HDC dc, RECT area);

  const FormControl& control_;
  std::function<void()> click_;
  MouseStates mouse_;
  HFONT font_ = nullptr;
};

}  // namespace board
