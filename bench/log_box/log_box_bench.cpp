// CPU time per log line of the window's log box under a stream of requests:
// lines arrive in bursts, each burst is put into the document and painted, as
// the event loop does under load. Measured while the box fills up to its line
// limit and once it is full and drops its oldest lines.
//
//   log-box-bench [lines per burst] [lines while full]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <time.h>

#include <QApplication>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "text/text.h"
#include "ui/log_box_limits.h"
#include "ui/qt/log_box.h"

namespace {

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// "127.0.0.1:<port> ： abcd\r\n" in code page 936, as a query logs it.
board::Text QueryLine(int port) {
  const std::string line =
      "127.0.0.1:" + std::to_string(port) + " \xA3\xBA abcd\r\n";
  return board::Text(line.c_str());
}

struct FeedResult {
  double microsPerLine = 0;
  double longestBurstMillis = 0;  // the slowest burst: appends, flush, paint
};

// Appends lines in bursts, flushing and painting after each.
FeedResult Feed(board::LogBox& box, int lines, int burst) {
  FeedResult result;
  const double start = CpuSeconds();
  for (int done = 0; done < lines;) {
    const double burstStart = CpuSeconds();
    for (int i = 0; i < burst && done < lines; ++i, ++done) {
      box.AppendText(QueryLine(32768 + done % 28000));
    }
    box.Flush();
    box.repaint();
    result.longestBurstMillis =
        std::max(result.longestBurstMillis, (CpuSeconds() - burstStart) * 1e3);
  }
  result.microsPerLine = (CpuSeconds() - start) * 1e6 / lines;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const int burst = argc > 1 ? std::atoi(argv[1]) : 300;
  const int whileFull = argc > 2 ? std::atoi(argv[2]) : 200000;
  board::LogBox box(nullptr);
  box.resize(350, 211);
  box.show();

  const FeedResult filling = Feed(box, board::log_box::kMaxLines, burst);
  const FeedResult full = Feed(box, whileFull, burst);
  std::printf(
      "bursts of %d lines: %.2f us/line while filling, %.2f us/line while "
      "full; slowest burst %.2f ms while filling, %.2f ms while full; %d "
      "lines kept\n",
      burst, filling.microsPerLine, full.microsPerLine,
      filling.longestBurstMillis, full.longestBurstMillis,
      box.document()->blockCount() - 1);
  return 0;
}
