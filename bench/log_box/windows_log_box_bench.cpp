// Time per log line of the Windows window's log box (the system's multi-line
// edit control) under a stream of requests: lines arrive in bursts, each
// burst goes into the box and is painted, as the message loop does under
// load. Measured while the box fills up to its line limit and once it is full
// and drops its oldest lines. The longest burst is the longest time the
// window's one thread, which also serves the clients, is held.
//
//   log-box-bench [lines per burst] [lines while full] [line length]
//
// With a line length (in bytes, as a query of a long message logs a
// kibibyte of it) the box fills by its characters rather than its lines, and
// the memory the process holds (its working set) is given once it is full.
//
// Needs a display (under Wine, an X server such as Xvfb).

#include <windows.h>
// after windows.h
#include <psapi.h>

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

// "127.0.0.1:<port> ： abcd…\r\n" in code page 936, as a query logs it,
// the message long enough for the line to have length bytes (at least
// "abcd").
board::Text QueryLine(int port, int length) {
  std::string line = "127.0.0.1:" + std::to_string(port) + " \xA3\xBA abcd";
  while (static_cast<int>(line.size()) + 2 < length) line += 'x';
  return board::Text((line + "\r\n").c_str());
}

int g_lineLength = 0;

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
      box.AppendText(QueryLine(32768 + done % 28000, g_lineLength));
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

  g_lineLength = argc > 3 ? std::atoi(argv[3]) : 0;
  // The lines the box holds once full, by its lines or its characters.
  const int full = static_cast<int>(std::min<long long>(
      board::log_box::kMaxLines,
      board::log_box::kMaxChars / std::max(1, g_lineLength)));
  std::printf("burst of %d lines\n", burst);
  const int step = full / 10;
  for (int filled = 0; filled + step <= full; filled += step) {
    Report("filling", filled + step, Feed(box, edit, step, burst));
  }
  Report("full", full, Feed(box, edit, whileFull, burst));
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory)) {
    std::printf("working set %zu KiB, at most %zu KiB\n",
                memory.WorkingSetSize / 1024, memory.PeakWorkingSetSize / 1024);
  }
  return 0;
}
