#pragma once

#include <windows.h>

#include "ui/display_scale.h"
#include "ui/geometry.h"

namespace board {

// A window whose messages this program handles itself: the main window and
// the controls it draws itself (picture boxes, labels, the page container,
// picture buttons, the push button). Its object must outlive its window.
class ControlWindow {
 public:
  virtual ~ControlWindow() = default;

  // Makes the window: a top-level one when parent is null, else a child
  // with the control id childId. False when the system refused.
  bool Create(HWND parent, const wchar_t* title, DWORD style, DWORD extended,
              const Rect& rect, int childId);

  HWND Hwnd() const { return hwnd_; }
  // For a display of scale's DPI, when made and when the DPI changes: what
  // the control draws at its own size (its pictures) is made anew. Its place
  // and font come from outside.
  virtual void SetScale(const DisplayScale& /*scale*/) {}

 protected:
  // Handles one message; what is not handled goes to DefWindowProcW.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) const;
  // For a control that draws every pixel itself: answers WM_PAINT through
  // Paint and WM_ERASEBKGND with nothing to erase; false for other messages.
  bool HandlePainting(UINT message, LRESULT& result);
  virtual void Paint(HDC /*dc*/) {}

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam,
                                    LPARAM lParam);

  HWND hwnd_ = nullptr;
};

}  // namespace board
