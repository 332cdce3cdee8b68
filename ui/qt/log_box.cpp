#include "ui/qt/log_box.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>

#include "ui/log_box_limits.h"
#include "ui/log_budget.h"
#include "ui/qt/text_conversion.h"

namespace board {
namespace {

// Where the slice of text that starts at from ends: after its kSliceLines-th
// line end, or at the end of the text. Qt makes a line break of "\r", of
// "\n" and of a "\r\n" pair alike, and a slice never ends between the two.
qsizetype SliceEnd(const QString& text, qsizetype from) {
  qsizetype end = from;
  for (int lines = 0; lines < log_box::kSliceLines; ++lines) {
    end = text.indexOf(QLatin1Char('\n'), end);
    if (end < 0) return text.size();
    ++end;
  }
  return end;
}

}  // namespace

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

// The text is kept in code page 936 until the update and converted in one
// piece then: converting each line alone cost more than its bytes, and the
// bytes take half the room of the UTF-16 text while they wait.
void LogBox::AppendText(const Text& text) {
  pendingBytes_.Append(text);
  // Even an empty text moves the caret to the end.
  caretPending_ = true;
  ScheduleFlush();
}

void LogBox::AppendText(const QString& text) {
  ConvertPendingBytes();
  pending_ += text;
  caretPending_ = true;
  ScheduleFlush();
}

// Keeps the order of what was appended as bytes and as UTF-16.
void LogBox::ConvertPendingBytes() {
  if (pendingBytes_.Length() == 0) return;
  pending_ += TextToQString(std::exchange(pendingBytes_, Text()));
}

// After a quiet spell the text goes in on the next turn of the loop; while
// requests keep coming, one interval after the last update.
void LogBox::ScheduleFlush() {
  if (flushTimer_.isActive()) return;
  const qint64 sinceLast =
      sinceFlush_.isValid() ? sinceFlush_.elapsed() : log_box::kFlushIntervalMs;
  flushTimer_.start(static_cast<int>(
      std::max<qint64>(0, log_box::kFlushIntervalMs - sinceLast)));
}

void LogBox::SetWorkBetweenSlices(std::function<void()> work) {
  workBetweenSlices_ = std::move(work);
}

void LogBox::Flush() {
  flushTimer_.stop();
  if (!caretPending_) return;
  caretPending_ = false;
  sinceFlush_.start();
  // Taken whole: what is appended between the slices goes in next time.
  ConvertPendingBytes();
  const QString text = std::exchange(pending_, QString());
  // The view answers every notice of the layout about a new size by laying
  // out the lines at its bottom again, so the notices are held back while
  // the update goes in by slices, and given once at the end.
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  QTextCursor cursor(document());
  layout->blockSignals(true);
  // The work between slices destroyed the box, and the layout with it.
  if (!InsertBySlices(cursor, text) || !DropOldestLines()) return;
  layout->blockSignals(false);
  emit layout->documentSizeChanged(layout->documentSize());
  emit layout->update();
  ShowEnd(cursor);
}

// Moved to the end by the caret alone, the view would lay out every line
// between its old place and the new end, most of them never shown, to work
// out how far it scrolls. With its updates held it jumps to the end at once;
// the caret then needs only the lines in view, and the view is drawn afresh.
void LogBox::ShowEnd(const QTextCursor& end) {
  viewport()->setUpdatesEnabled(false);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  // Brings the caret into view as well: wrapped lines not yet laid out
  // count as one line in the scroll range, so the end may lie lower still.
  setTextCursor(end);
  viewport()->setUpdatesEnabled(true);
}

// False, touching nothing more, when the work destroyed the box.
bool LogBox::InsertBySlices(QTextCursor& cursor, const QString& text) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype end = SliceEnd(text, from);
    InsertAtEnd(cursor, QStringView(text).sliced(from, end - from));
    from = end;
    if (from >= text.size()) return true;
    if (!ServeBetweenSlices()) return false;
  }
}

// Inside an edit block a cursor moves without laying out the blocks it
// passes; the layout is done once, for what is shown.
void LogBox::InsertAtEnd(QTextCursor& cursor, QStringView text) {
  cursor.beginEditBlock();
  cursor.setPosition(document()->characterCount() - 1);
  if (!text.isEmpty()) cursor.insertText(text.toString());
  cursor.endEditBlock();
}

// Once the document passes the log's budget by a batch, its oldest lines go
// down to the budget, so that the cost of a removal is shared by many
// appends; they go kSliceLines at a time, with the work served between. Each
// removal is an edit block of its own: in one with the append, the document
// would see a change from its first character to its last and lay out all of
// it. The user's own edits count as the appends do.
// False, touching nothing more, when the work destroyed the box.
bool LogBox::DropOldestLines() {
  QTextDocument* document = this->document();
  // One block more than the lines: the one after the last line end, and one
  // character more than the text: the document's own end.
  const LogSize size{document->blockCount() - 1,
                     document->characterCount() - 1};
  QTextBlock next = document->begin();
  LogSize cut = CutToBudget(size, LogBoxBudget(), [&next] {
    const int length = next.length();
    next = next.next();
    return length;
  });
  while (cut.lines > 0) {
    const int lines =
        static_cast<int>(std::min<long long>(cut.lines, log_box::kSliceLines));
    const int end = document->findBlockByNumber(lines).position();
    DropFirst(end);
    cut.lines -= lines;
    cut.chars -= end;
    if (cut.chars > 0 || cut.lines > 0) {
      if (!ServeBetweenSlices()) return false;
    }
  }
  // Only the last line, longer than the whole budget, is left.
  if (cut.chars > 0) {
    int end = static_cast<int>(cut.chars);
    if (document->characterAt(end).isLowSurrogate()) ++end;
    DropFirst(end);
  }
  return true;
}

// Takes the first end characters of the document away.
void LogBox::DropFirst(int end) {
  QTextCursor oldest(document());
  oldest.beginEditBlock();
  oldest.setPosition(end, QTextCursor::KeepAnchor);
  oldest.removeSelectedText();
  oldest.endEditBlock();
}

// Runs the work between slices; false when it destroyed the box.
bool LogBox::ServeBetweenSlices() {
  if (!workBetweenSlices_) return true;
  const QPointer<LogBox> alive(this);
  workBetweenSlices_();
  return !alive.isNull();
}

}  // namespace board
