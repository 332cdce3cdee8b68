/*
 * IdOf searches the table linearly; a null handle never matches, not even the unset entries.
 */
#include "ui/windows/control_handles.h"

namespace board {

std::optional<ControlId> ControlHandles::IdOf(HWND hwnd) const {
  if (hwnd == nullptr) return std::nullopt;
  for (int index = 0; index < kControlIdCount; ++index) {
    if (hwnds_[index] == hwnd) return ControlId{index};
  }
  return std::nullopt;
}

}  // namespace board
