#pragma once

#include "text/byte_seq.h"
#include "text/text.h"
#include "ui/control_id.h"

namespace board {

class MessageServer;

// The window as its commands and the request log see it, whatever toolkit
// draws it. Controls are named by their ids; each operation is meant for the
// kind of control named in its comment. Everything runs on the window's one
// thread.
class Window {
 public:
  virtual ~Window() = default;

  // A fresh copy of an edit box's text; the empty Text when it is empty.
  virtual Text ReadText(ControlId box) const = 0;
  // Puts an edit box's caret at the end of its text, scrolls it into view and
  // adds text there; no line end is added.
  virtual void AppendText(ControlId box, const Text& text) = 0;
  // Stores a picture button's picture for its normal state, decodes it and
  // repaints the button at once.
  virtual void SetNormalPicture(ControlId button, const ByteSeq& picture) = 0;
  // Shows the page container's page at index, clamped to the pages that
  // exist, and hides the controls of the others.
  virtual void SetCurrentPage(ControlId container, int index) = 0;
  // Minimises the window: it stays alive, only its taskbar button shows, and
  // the server keeps serving. False when that could not be done.
  virtual bool CloseWindow() = 0;
  // Destroys the window (its server closes every connection) and ends the
  // process with exitCode. Nothing is asked and no handler runs.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
  // 服务器1.
  virtual MessageServer& Server() = 0;
};

}  // namespace board
