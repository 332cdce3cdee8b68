#include "ui/log_box.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "ui/log_entry_limit.h"
#include "ui/text_conversion.h"

namespace board {

LogBox::LogBox(QWidget* parent) : QPlainTextEdit(parent) {
  // The oldest lines are dropped here, not by the document's own block limit:
  // that one lays out every block it removes, which cost more than all the
  // rest of a request.
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  flushTimer_.setSingleShot(true);
  QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
}

void LogBox::AppendText(const Text& text) {
  AppendText(TextToQString(LimitShownLength(text)));
}

void LogBox::AppendText(const QString& text) {
  pending_ += text;
  // Even an empty text moves the caret to the end.
  caretPending_ = true;
  ScheduleFlush();
}

// After a quiet spell the text goes in on the next turn of the loop; while
// requests keep coming, one interval after the last update.
void LogBox::ScheduleFlush() {
  if (flushTimer_.isActive()) return;
  const qint64 sinceLast =
      sinceFlush_.isValid() ? sinceFlush_.elapsed() : kFlushIntervalMs;
  flushTimer_.start(
      static_cast<int>(std::max<qint64>(0, kFlushIntervalMs - sinceLast)));
}

void LogBox::Flush() {
  flushTimer_.stop();
  if (!caretPending_) return;
  caretPending_ = false;
  sinceFlush_.start();
  // Qt makes a line break of "\r" and of "\n" alike; a "\r\n" pair is one.
  pending_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor(document());
  // Inside an edit block a cursor moves without laying out the blocks it
  // passes; the layout is done once, for what is shown.
  cursor.beginEditBlock();
  cursor.setPosition(document()->characterCount() - 1);
  if (!pending_.isEmpty()) cursor.insertText(pending_);
  cursor.endEditBlock();
  pending_.clear();
  DropOldestLines();
  setTextCursor(cursor);
  ensureCursorVisible();
}

// Lines go kTrimBatch at a time once more than kMaxLines + kTrimBatch are
// kept, so the cost of a removal is shared by many appends. The removal is
// an edit block of its own: in one with the append, the document would see
// a change from its first character to its last and lay out all of it.
void LogBox::DropOldestLines() {
  // One block more than the lines: the one after the last line end.
  const int lines = document()->blockCount() - 1;
  if (lines <= kMaxLines + kTrimBatch) return;
  const QTextBlock firstKept = document()->findBlockByNumber(lines - kMaxLines);
  QTextCursor oldest(document());
  oldest.beginEditBlock();
  oldest.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
  oldest.removeSelectedText();
  oldest.endEditBlock();
}

}  // namespace board
