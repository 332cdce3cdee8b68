#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "ui/control_id.h"

namespace board {

// The window of each control by its id, and back. Pages and the server have
// none.
class ControlHandles {
 public:
  void Set(ControlId id, HWND hwnd) { hwnds_[IndexOf(id)] = hwnd; }
  HWND Of(ControlId id) const { return hwnds_[IndexOf(id)]; }
  std::optional<ControlId> IdOf(HWND hwnd) const;

 private:
  std::array<HWND, kControlIdCount> hwnds_ = {};
};

}  // namespace board
