/*
 * Creates the system's EDIT control for a form's edit box. Its styles come from the control's
 * alignment, border, enabled flag and kind, its rectangle is scaled by a DisplayScale, and its
 * text limit is lifted.
 */
#include "ui/windows/edit_box.h"

#include <cstdint>
#include <string>

#include "ui/windows/wide_text.h"

namespace board {
namespace {

DWORD EditStyle(const FormControl& control) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
  style |= control.align == Align::Centre ? ES_CENTER : ES_LEFT;
  if (control.border == Border::Thin) style |= WS_BORDER;
  if (!control.enabled) style |= WS_DISABLED;
  // A multi-line box scrolls vertically and keeps Enter. A one-line box scrolls sideways instead,
  // once its text passes the box's width.
  if (control.kind == ControlKind::MultiLineEdit) {
    return style | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
  }
  return style | ES_AUTOHSCROLL;
}

}  // namespace

HWND CreateEditBox(const FormControl& control, HWND parent, int childId,
                   const DisplayScale& scale) {
  const std::wstring text = WideFromText(control.text ? control.text : "");
  const Rect rect = scale.Of(control.rect);
  // childId goes in the menu argument, which for a child window is its id.
  HWND edit = ::CreateWindowExW(
      0, L"EDIT", text.c_str(), EditStyle(control), rect.left, rect.top,
      rect.width, rect.height, parent,
      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(childId)),
      ::GetModuleHandleW(nullptr), nullptr);
  // The system's default allows 32,767 characters; 0 lifts the limit.
  if (edit != nullptr) ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  return edit;
}

}  // namespace board
