#pragma once

#include "ui/display_scale.h"
#include "ui/form.h"
#include "ui/windows/gdi_handles.h"

namespace board {

// The font of a control: the named family at its character height (not the
// height of its cell) and weight, asked for with the GB2312 character set so
// that a missing family gives way to one that has the Chinese characters.
// Without a family, the system's font for message and dialog text. Either
// is made for a display of scale's DPI.
UniqueFont CreateFormFont(const Font& font, const DisplayScale& scale = {});

}  // namespace board
