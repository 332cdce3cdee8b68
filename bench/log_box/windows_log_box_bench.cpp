// Time per log line of the Windows window's log box (the system's multi-line
// edit control) under a stream of requests: lines arrive in bursts, each
// burst goes into the box and is painted, as the message loop does under
// load. Measured while the box fills up to its line limit and once it is full
// and drops its oldest lines. The longest burst is the longest time the
// window's one thread, which also serves the clients, is held.
//
//   log-box-bench [lines per burst] [lines while full]
//
// Needs a display (under Wine, an X server such as Xvfb).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/text.h"
#include "ui/control_id.h"
#include "ui/form.h"
#include "ui/log_box_limits.h"
#include "ui/windows/control_window.h"
#include "ui/windows/edit_box.h"
#include "ui/windows/fonts.h"
#include "ui/windows/log_box.h"

namespace {

constexpr UINT_PTR kFlushTimer = 1;

// A plain top-level window to hold the box.
class Holder : public board::ControlWindow {
 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    return Default(message, wParam, lParam);
  }
};

double Seconds() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency);
}

// "127.0.0.1:<port> ： abcd\r\n" in code page 936, as a query logs it.
board::Text QueryLine(int port) {
  const std::string line =
      "127.0.0.1:" + std::to_string(port) + " \xA3\xBA abcd\r\n";
  return board::Text(line.c_str());
}

struct FeedResult {
  double microsPerLine = 0;
  double longestBurstMillis = 0;  // appends, flush and paint of one burst
};

// Appends lines in bursts, flushing and painting after each, and lets the
// window's other messages through as the loop would.
FeedResult Feed(board::LogBox& box, HWND edit, int lines, int burst) {
  FeedResult result;
  const double start = Seconds();
  for (int done = 0; done < lines;) {
    const double burstStart = Seconds();
    for (int i = 0; i < burst && done < lines; ++i, ++done) {
      box.AppendText(QueryLine(32768 + done % 28000));
    }
    box.Flush();
    ::UpdateWindow(edit);
    result.longestBurstMillis =
        std::max(result.longestBurstMillis, (Seconds() - burstStart) * 1e3);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::DispatchMessageW(&message);
    }
  }
  result.microsPerLine = (Seconds() - start) * 1e6 / lines;
  return result;
}

void Report(const char* stage, int linesInBox, const FeedResult& result) {
  std::printf("%-10s %8d lines in box  %8.2f us/line  longest burst %8.2f ms\n",
              stage, linesInBox, result.microsPerLine,
              result.longestBurstMillis);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int burst = argc > 1 ? std::atoi(argv[1]) : 100;
  const int whileFull = argc > 2 ? std::atoi(argv[2]) : 20000;
  const board::FormControl& row =
      board::MainForm().Control(board::ControlId::编辑框8);
  Holder holder;
  if (!holder.Create(nullptr, L"log box bench", WS_POPUP | WS_VISIBLE, 0,
                     {0, 0, 360, 240}, 0)) {
    return 1;
  }
  HWND edit = board::CreateEditBox(row, holder.Hwnd(), 1);
  const board::UniqueFont font = board::CreateFormFont(row.font);
  ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  board::LogBox box(edit, holder.Hwnd(), kFlushTimer);

  std::printf("burst of %d lines\n", burst);
  constexpr int kStep = board::log_box::kMaxLines / 10;
  for (int filled = 0; filled < board::log_box::kMaxLines; filled += kStep) {
    Report("filling", filled + kStep, Feed(box, edit, kStep, burst));
  }
  Report("full", board::log_box::kMaxLines, Feed(box, edit, whileFull, burst));
  return 0;
}
