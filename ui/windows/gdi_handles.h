#pragma once

#include <windows.h>

#include "text/unique_handle.h"

namespace board {

// Owned objects of the graphics and window system, released with the call
// that each kind needs.
template <class Handle>
struct GdiObjectTraits {
  using Native = Handle;
  static constexpr Native Invalid() { return nullptr; }
  static bool Close(Native object) { return ::DeleteObject(object) != 0; }
};

struct IconTraits {
  using Native = HICON;
  static constexpr Native Invalid() { return nullptr; }
  static bool Close(Native icon) { return ::DestroyIcon(icon) != 0; }
};

using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueIcon = UniqueHandle<IconTraits>;

}  // namespace board
