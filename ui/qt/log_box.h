#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <QTimer>
#include <functional>

#include "text/text.h"

namespace board {

// The multi-line log: green on black, growing at its end and scrolling with
// it. Appends are gathered and go into the document in slices, and the
// oldest lines go in batches, by the log box's budget (LogBoxBudget) of lines
// and of characters.
class LogBox : public QPlainTextEdit {
 public:
  explicit LogBox(QWidget* parent);

  // Adds text at the end, adding no line end of its own; "\r\n" in text is
  // one line break. The caret ends after it and is scrolled into view.
  void AppendText(const Text& text);
  void AppendText(const QString& text);

  // Puts gathered text into the document now, log_box::kSliceLines lines at
  // a time.
  void Flush();

  // Work that must not wait for a long update, run between its slices: the
  // window's one thread also serves the clients, who would otherwise stand
  // still while thousands of lines go in. It may append text; that goes in
  // with the next update.
  void SetWorkBetweenSlices(std::function<void()> work);

 private:
  void ConvertPendingBytes();
  void ScheduleFlush();
  bool InsertBySlices(QTextCursor& cursor, const QString& text);
  void InsertAtEnd(QTextCursor& cursor, QStringView text);
  bool DropOldestLines();
  void DropFirst(int end);
  bool ServeBetweenSlices();
  void ShowEnd(const QTextCursor& end);

  Text pendingBytes_;  // appended after pending_, not yet converted
  QString pending_;
  QElapsedTimer sinceFlush_;
  bool caretPending_ = false;
  QTimer flushTimer_;
  std::function<void()> workBetweenSlices_;
};

}  // namespace board
