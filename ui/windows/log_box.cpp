#include "ui/windows/log_box.h"

#include <algorithm>
#include <utility>

#include "ui/log_box_limits.h"
#include "ui/log_budget.h"
#include "ui/windows/wide_text.h"
#include "ui/windows/window_text.h"

namespace board {
namespace {

constexpr ULONGLONG kIdleShare = 3;

// Only says when to look: "GetWindowTextLengthW function (winuser.h)" and
// "WM_GETTEXTLENGTH message" allow the answer to be larger than the text,
// never smaller, with mixtures of ANSI and Unicode (the box is a Unicode
// window, read with the wide calls). What goes is found in the text itself.
long long TextLength(HWND edit) { return ::GetWindowTextLengthW(edit); }

// Takes the first end characters of the box's text away.
void DropFirst(HWND edit, std::size_t end) {
  ::SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(end));
  ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

LogSize SizeOf(const std::wstring& text, long long lines) {
  return {lines, static_cast<long long>(text.size())};
}

void SelectEnd(HWND edit) {
  const int end = ::GetWindowTextLengthW(edit);
  ::SendMessageW(edit, EM_SETSEL, end, end);
}

}  // namespace

LogBox::LogBox(HWND edit, HWND owner, UINT_PTR timerId, const LogBudget& budget)
    : edit_(edit), owner_(owner), timerId_(timerId), budget_(budget) {}

LogBox::~LogBox() {
  if (timerSet_) ::KillTimer(owner_, timerId_);
}

// Shown on its page, whether or not the window is (a minimised window
// still takes the text).
bool LogBox::IsShown() const {
  return (::GetWindowLongW(edit_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void LogBox::AppendText(const Text& text) {
  const std::wstring wide = WideFromText(text.View());
  pending_ += wide;
  pendingLines_ += std::count(wide.begin(), wide.end(), L'\n');
  // Even an empty text moves the caret to the end.
  caretPending_ = true;
  if (IsShown()) {
    ScheduleFlush();
  } else {
    KeepHiddenTextWithinBudget();
  }
}

// The text gathered while the box is hidden and the text the box holds share
// one budget: once both together pass it by a batch, the oldest of them go as
// the update would drop them. The newest, the gathered text, keeps what it
// can; the box keeps what that leaves. The user cannot edit a hidden box, so
// its text is as the last update and the cuts left it.
void LogBox::KeepHiddenTextWithinBudget() {
  const LogBudget& budget = budget_;
  const LogSize gathered = SizeOf(pending_, pendingLines_);
  const LogSize held{lines_, TextLength(edit_)};
  if (!IsOverBudget({held.lines + gathered.lines, held.chars + gathered.chars},
                    budget)) {
    return;
  }
  const LogBudget exact{budget.keep, {}};
  if (gathered.lines >= budget.keep.lines ||
      gathered.chars >= budget.keep.chars) {
    ::SetWindowTextW(edit_, L"");
    lines_ = 0;
    pending_.erase(0, OldestTextEnd(pending_, exact));
    pendingLines_ = std::count(pending_.begin(), pending_.end(), L'\n');
    return;
  }
  const LogBudget left{
      {budget.keep.lines - gathered.lines, budget.keep.chars - gathered.chars},
      {}};
  DropOldestLines(left);
}

// After a quiet spell the text goes in at once (the shortest timer the
// system has); while requests keep coming, one interval after the last
// update, or longer while updates are slow: the edit control's insert costs
// more as its text grows (a tenth of a second and more for 100,000 lines
// under Wine), so each update is followed by kIdleShare times its own time
// without one. The box then takes at most a quarter of the thread, and the
// clients the rest, however long its updates take.
void LogBox::ScheduleFlush() {
  if (timerSet_) return;
  // From the start of the last update: its own time, then the idle time.
  const ULONGLONG gap = std::max<ULONGLONG>(log_box::kFlushIntervalMs,
                                            (1 + kIdleShare) * lastFlushCost_);
  const ULONGLONG since = ::GetTickCount64() - lastFlush_;
  const ULONGLONG wait = since >= gap ? 0 : gap - since;
  timerSet_ =
      ::SetTimer(owner_, timerId_, static_cast<UINT>(wait), nullptr) != 0;
}

void LogBox::Flush() {
  if (timerSet_) ::KillTimer(owner_, timerId_);
  timerSet_ = false;
  if (!caretPending_ || !IsShown()) return;
  caretPending_ = false;
  pendingLines_ = 0;
  lastFlush_ = ::GetTickCount64();
  // Drawn once, when everything is in, instead of once per change.
  ::SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
  InsertAtEnd(std::exchange(pending_, std::wstring()));
  if (IsOverBudget({lines_, TextLength(edit_)}, budget_)) {
    DropOldestLines(budget_);
  }
  ::SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
  ShowEnd();
  lastFlushCost_ = ::GetTickCount64() - lastFlush_;
}

// Not undoable: the user can take back only their own edits.
void LogBox::InsertAtEnd(const std::wstring& text) {
  SelectEnd(edit_);
  ::SendMessageW(edit_, EM_REPLACESEL, FALSE,
                 reinterpret_cast<LPARAM>(text.c_str()));
  lines_ += std::count(text.begin(), text.end(), L'\n');
}

// The count of lines kept here only says when to look: the user may have
// edited the text, so what goes is found in the text itself.
void LogBox::DropOldestLines(const LogBudget& budget) {
  const std::wstring text = WindowText(edit_);
  const std::size_t end = OldestTextEnd(text, budget);
  lines_ = std::count(text.begin() + static_cast<std::ptrdiff_t>(end),
                      text.end(), L'\n');
  if (end > 0) DropFirst(edit_, end);
}

void LogBox::ShowEnd() {
  SelectEnd(edit_);
  ::SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
  ::RedrawWindow(edit_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

}  // namespace board
