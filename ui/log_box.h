#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <QTimer>
#include <functional>

#include "message/request_server.h"
#include "text/text.h"

namespace board {

// The multi-line log: green on black, growing at its end and scrolling with
// it. Appends are gathered and put into the document on the next turn of the
// event loop, and under a stream of requests at most once per
// kFlushIntervalMs, one frame of a 60 Hz screen: each update costs the
// layout of the lines in view whatever it brings, so thousands of requests a
// second cost sixty of those instead of thousands, and every line still shows
// within a frame. The newest kMaxLines lines are always kept; older ones go
// in batches.
class LogBox : public QPlainTextEdit, public RequestLog {
 public:
  static constexpr int kMaxLines = 100000;
  static constexpr int kTrimBatch = 2000;
  static constexpr int kSliceLines = 64;
  static constexpr int kFlushIntervalMs = 16;

  explicit LogBox(QWidget* parent);

  // Adds text at the end, adding no line end of its own; "\r\n" in text is
  // one line break. The caret ends after it and is scrolled into view. A text
  // longer than kMaxShownEntryBytes is shown cut (see log_entry_limit.h).
  void AppendText(const Text& text) override;
  void AppendText(const QString& text);

  // Puts gathered text into the document now, kSliceLines lines at a time.
  void Flush();

  // Work that must not wait for a long update, run between its slices: the
  // window's one thread also serves the clients, who would otherwise stand
  // still while thousands of lines go in. It may append text; that goes in
  // with the next update.
  void SetWorkBetweenSlices(std::function<void()> work);

 private:
  void ScheduleFlush();
  bool InsertBySlices(QTextCursor& cursor, const QString& text);
  void InsertAtEnd(QTextCursor& cursor, QStringView text);
  bool DropOldestLines();
  bool ServeBetweenSlices();
  void ShowEnd(const QTextCursor& end);

  QString pending_;
  QElapsedTimer sinceFlush_;
  bool caretPending_ = false;
  QTimer flushTimer_;
  std::function<void()> workBetweenSlices_;
};

}  // namespace board
