#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <vector>

#include "text/byte_seq.h"
#include "ui/control_id.h"
#include "ui/geometry.h"
#include "ui/picture_button_states.h"

namespace board {

class Window;

enum class ControlKind {
  OneLineEdit,
  MultiLineEdit,  // with a vertical scroll bar; Enter is a line break
  Label,          // one line, centred vertically
  PushButton,
  PictureButton,
  PictureBox,
  PageContainer,  // no tab strip and no border; one page shows at a time
  Page,           // covers its container; its text is its caption
  Server,         // MessageServer: no visible surface
};

// 0xRRGGBB.
using Colour = std::uint32_t;

// A type face by its family name in code page 936, its character height in
// pixels and its weight (400 regular, 700 bold). Without a family the
// platform's default user-interface font is used.
struct Font {
  const char* family = nullptr;
  int height = 0;
  int weight = 0;
};

// Horizontal alignment of a control's text.
enum class Align { Left, Centre };
enum class Border { None, Thin };
// Own: whatever cursor the kind of control shows by itself.
enum class Cursor { Own, Arrow, Hand };

// A picture's PNG bytes (ui/pictures/pictures.h).
using Picture = const ByteSeq& (*)();
// A handler bound to a click.
using Command = void (*)(Window&);

struct FormControl {
  ControlId id;
  const char* name;  // code page 936
  ControlKind kind;
  ControlId parent;
  Rect rect;
  const char* text = nullptr;  // code page 936
  Font font = {};
  Colour textColour = 0x000000;
  Colour background = 0x000000;
  // A push button's face while the mouse is over it and while it has the
  // focus.
  Colour hoverBackground = 0x000000;
  Colour focusBackground = 0x000000;
  Align align = Align::Left;
  Border border = Border::None;
  bool enabled = true;
  Cursor cursor = Cursor::Own;
  // A picture button's normal, over, pressed and disabled pictures; a
  // picture box shows the first. Empty slots hold nullptr.
  std::array<Picture, 4> pictures = {};
  Command click = nullptr;
};

// The window and every control in it, as each platform builds them.
struct Form {
  const char* name;
  const char* title;  // code page 936
  Size size;          // frameless: the client area is the whole window
  Picture icon;
  // Among controls with the same parent, one listed earlier lies above one
  // listed later.
  std::span<const FormControl> controls;
  // The Tab stops in the order Tab visits them; the first has the focus when
  // the window opens.
  std::span<const ControlId> tabOrder;

  const FormControl& Control(ControlId id) const;
  // The controls in an order that makes every parent before its children,
  // and otherwise keeps the order of the list (so pages keep their indexes).
  std::vector<ControlId> ParentsFirst() const;
  // The controls from the bottom of the stacking order up: raising each in
  // turn above its siblings leaves the first listed on top.
  auto BottomUp() const { return std::views::reverse(controls); }
};

const Form& MainForm();

// Hands each picture of a picture button (or the one of a picture box) to
// set, with the slot it fills.
template <class SetPicture>
void ForEachPicture(const FormControl& control, SetPicture&& set) {
  for (std::size_t slot = 0; slot < control.pictures.size(); ++slot) {
    if (const Picture picture = control.pictures[slot]) {
      set(static_cast<PictureButtonStates::Slot>(slot), picture());
    }
  }
}

// Whether a left-button press on a control of this kind moves the window as a
// press on a title bar would, instead of reaching the control.
bool MovesWindow(ControlKind kind);

}  // namespace board
