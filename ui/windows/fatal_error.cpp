#include <windows.h>

#include <string>

#include "ui/lifecycle.h"
#include "ui/windows/wide_text.h"

namespace board {

// The box has no owner window and keeps every window of the program
// disabled while it shows; its own loop goes on delivering their messages.
void ShowFatalErrorBox(const Text& caption, const Text& text) {
  const std::wstring wideText = WideFromText(text.View());
  const std::wstring wideCaption = WideFromText(caption.View());
  ::MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(),
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace board
