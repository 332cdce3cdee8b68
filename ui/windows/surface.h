#pragma once

#include "ui/form.h"
#include "ui/windows/bitmap_picture.h"
#include "ui/windows/control_colours.h"
#include "ui/windows/control_window.h"

namespace board {

// A control that only shows something: a picture box, a label or the page
// container. It fills itself with its background colour, draws its picture
// at its top left corner at the display's scale and its text (a label's) on one
// line, centred vertically. The edit boxes inside it take their colours
// through it.
class Surface : public ControlWindow {
 public:
  Surface(const FormControl& control, ControlColours& colours)
      : control_(control), colours_(colours) {}

  // The form's picture, if it has one, for the display's scale.
  void SetScale(const DisplayScale& scale) override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc) override;
  void PaintText(HDC dc, const RECT& area);

  const FormControl& control_;
  ControlColours& colours_;
  BitmapPicture picture_;
  HFONT font_ = nullptr;
};

}  // namespace board
