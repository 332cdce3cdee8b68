#pragma once

#include <windows.h>

#include <string>

#include "text/text.h"
#include "ui/log_budget.h"

namespace board {

// The multi-line log (an edit control of the system's) as it grows at its
// end: appends are gathered and go in together on the next turn of the event
// loop, and under a stream of requests at most once per
// log_box::kFlushIntervalMs (less often while updates are slow), by a timer
// of the window owner; the oldest lines go by the log box's budget
// (LogBoxBudget). While the box is hidden, what comes is only gathered, and
// goes in when the box is shown: an update costs the edit control more the
// more text it holds, and nobody reads a hidden log. The gathered text counts
// against the same budget as the box's own.
class LogBox {
 public:
  // The owner's window gets WM_TIMER with timerId when gathered text is due,
  // and hands it to Flush.
  LogBox(HWND edit, HWND owner, UINT_PTR timerId,
         const LogBudget& budget = LogBoxBudget());
  ~LogBox();
  LogBox(const LogBox&) = delete;
  LogBox& operator=(const LogBox&) = delete;

  // Adds text at the end; "\r\n" in it is the line break and none is added.
  // The caret ends after it, in view, even when the user had put it
  // elsewhere.
  void AppendText(const Text& text);
  // Puts the gathered text into the box now, if it is shown; the owner
  // calls it again when the box has been shown.
  void Flush();

 private:
  bool IsShown() const;
  void ScheduleFlush();
  void KeepHiddenTextWithinBudget();
  void InsertAtEnd(const std::wstring& text);
  void DropOldestLines(const LogBudget& budget);
  void ShowEnd();

  HWND edit_;
  HWND owner_;
  UINT_PTR timerId_;
  LogBudget budget_;
  std::wstring pending_;
  long long pendingLines_ = 0;  // line ends in pending_
  bool caretPending_ = false;
  bool timerSet_ = false;
  ULONGLONG lastFlush_ = 0;
  ULONGLONG lastFlushCost_ = 0;  // milliseconds
  // Line ends put in since the count was last taken from the text itself.
  long long lines_ = 0;
};

}  // namespace board
