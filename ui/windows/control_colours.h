#pragma once

#include <windows.h>

#include <array>

#include "ui/form.h"
#include "ui/windows/control_handles.h"
#include "ui/windows/gdi_handles.h"

namespace board {

// COLORREF of a form colour (0xRRGGBB).
COLORREF ColourRef(Colour colour);

// The colours of the form's controls for the drawing the system does for
// them: an edit box asks its parent before it paints, and the parent hands
// the question on here.
class ControlColours {
 public:
  ControlColours(const Form& form, const ControlHandles& controls)
      : form_(form), controls_(controls) {}

  // The brush of a control's background, made on first use.
  HBRUSH Background(ControlId id);
  // Sets dc to the text and background colours of the control whose window
  // is control and gives its background brush; null for a window that is
  // no control of the form.
  HBRUSH Prepare(HWND control, HDC dc);

 private:
  const Form& form_;
  const ControlHandles& controls_;
  std::array<UniqueBrush, kControlIdCount> brushes_;
};

}  // namespace board
