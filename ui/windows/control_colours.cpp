/*
 * Supplies colours for system-drawn controls. Prepare maps a window to its control id, sets the
 * DC's colours from the form row and returns that control's brush, which is created on first use
 * and kept in brushes_.
 */
#include "ui/windows/control_colours.h"

namespace board {

COLORREF ColourRef(Colour colour) {
  return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

HBRUSH ControlColours::Background(ControlId id) {
  UniqueBrush& brush = brushes_[IndexOf(id)];
  if (!brush.IsValid()) {
    brush.Reset(::CreateSolidBrush(ColourRef(form_.Control(id).background)));
  }
  return brush.Get();
}

HBRUSH ControlColours::Prepare(HWND control, HDC dc) {
  const std::optional<ControlId> id = controls_.IdOf(control);
  if (!id) return nullptr;
  const FormControl& row = form_.Control(*id);
  ::SetTextColor(dc, ColourRef(row.textColour));
  ::SetBkColor(dc, ColourRef(row.background));
  return Background(*id);
}

}  // namespace board
