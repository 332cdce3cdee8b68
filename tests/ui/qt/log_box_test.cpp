// The log box: appends land at the end whatever the user did with the caret,
// carry their own line ends, become visible within one turn of the event
// loop, and the box keeps only the newest lines.

#include "ui/qt/log_box.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "ui/log_box_limits.h"
#include "ui/log_budget.h"

namespace board {

class LogBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void appendsGoToTheEndWhereverTheCaretIs();
  void crLfIsOneLineBreak_data();
  void crLfIsOneLineBreak();
  void emptyAppendMovesCaretToTheEnd();
  void appendsShowWithinOneFrame();
  void followsTheNewestLine_data();
  void followsTheNewestLine();
  void keepsOnlyTheNewestLines();
  void keepsTheNewestTextWithinItsCharacters_data();
  void keepsTheNewestTextWithinItsCharacters();
  void servesOtherWorkBetweenSlices();
  void survivesWorkThatDestroysIt();
  void takesCodePage936Text();
  void enterBreaksTheLine();

 private:
  // Long enough for an update held back by a stream of appends.
  void TurnLoop() { QTest::qWait(2 * log_box::kFlushIntervalMs); }

  std::unique_ptr<LogBox> box_;
};

void LogBoxTest::init() {
  box_ = std::make_unique<LogBox>(nullptr);
  box_->resize(350, 211);
  box_->show();
}

void LogBoxTest::cleanup() { box_.reset(); }

void LogBoxTest::appendsGoToTheEndWhereverTheCaretIs() {
  box_->AppendText(QStringLiteral("first\r\nsecond\r\n"));
  TurnLoop();
  QTextCursor selection = box_->textCursor();
  selection.setPosition(2);
  selection.setPosition(8, QTextCursor::KeepAnchor);
  box_->setTextCursor(selection);

  box_->AppendText(QStringLiteral("third"));
  box_->AppendText(QStringLiteral("fourth\r\n"));
  TurnLoop();
  QCOMPARE(box_->toPlainText(), QStringLiteral("first\nsecond\nthirdfourth\n"));
  QVERIFY(!box_->textCursor().hasSelection());
  QCOMPARE(box_->textCursor().position(),
           static_cast<int>(box_->toPlainText().size()));
}

void LogBoxTest::crLfIsOneLineBreak_data() {
  QTest::addColumn<QString>("appended");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("one line") << QStringLiteral("a\r\n") << QStringList{"a", ""};
  QTest::newRow("two lines")
      << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b", ""};
  QTest::newRow("no line end") << QStringLiteral("a") << QStringList{"a"};
  QTest::newRow("blank line between")
      << QStringLiteral("a\r\n\r\nb") << QStringList{"a", "", "b"};
}

void LogBoxTest::crLfIsOneLineBreak() {
  QFETCH(QString, appended);
  QFETCH(QStringList, lines);
  box_->AppendText(appended);
  box_->Flush();
  QStringList shown;
  for (QTextBlock block = box_->document()->begin(); block.isValid();
       block = block.next()) {
    shown << block.text();
  }
  QCOMPARE(shown, lines);
}

void LogBoxTest::emptyAppendMovesCaretToTheEnd() {
  box_->AppendText(QStringLiteral("abc\r\ndef"));
  box_->Flush();
  QTextCursor start = box_->textCursor();
  start.setPosition(1);
  box_->setTextCursor(start);
  box_->AppendText(QString());
  box_->Flush();
  QCOMPARE(box_->toPlainText(), QStringLiteral("abc\ndef"));
  QCOMPARE(box_->textCursor().position(), 7);
}

void LogBoxTest::appendsShowWithinOneFrame() {
  for (int i = 0; i < 1000; ++i) {
    box_->AppendText(QStringLiteral("127.0.0.1:5000 : line %1\r\n").arg(i));
  }
  TurnLoop();
  QCOMPARE(box_->document()->blockCount(), 1001);
  QCOMPARE(box_->document()->findBlockByNumber(999).text(),
           QStringLiteral("127.0.0.1:5000 : line 999"));
}

void LogBoxTest::followsTheNewestLine_data() {
  QTest::addColumn<QString>("line");
  QTest::newRow("short lines") << QStringLiteral("x\r\n");
  // Each wraps to several rows in the box, more than the scroll range
  // counts for a line not yet laid out.
  QTest::newRow("wrapping lines")
      << QString(QStringLiteral("127.0.0.1:5000 wrapping ")).repeated(8) +
             QStringLiteral("\r\n");
}

void LogBoxTest::followsTheNewestLine() {
  QFETCH(QString, line);
  for (int burst = 0; burst < 3; ++burst) {
    for (int i = 0; i < 200; ++i) box_->AppendText(line);
    TurnLoop();
    QScrollBar* bar = box_->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(box_->viewport()->rect().contains(box_->cursorRect()));
  }
}

void LogBoxTest::keepsOnlyTheNewestLines() {
  // Up to kTrimBatch lines over the limit are kept; one more and the oldest
  // go, down to exactly the newest kMaxLines.
  const int allowed = log_box::kMaxLines + log_box::kTrimBatch;
  QString lines;
  for (int i = 0; i < allowed; ++i) lines += QStringLiteral("%1\r\n").arg(i);
  box_->AppendText(lines);
  TurnLoop();
  QTextDocument* document = box_->document();
  QCOMPARE(document->blockCount(), allowed + 1);
  QCOMPARE(document->begin().text(), QStringLiteral("0"));

  box_->AppendText(QStringLiteral("last\r\n"));
  TurnLoop();
  QCOMPARE(document->blockCount(), log_box::kMaxLines + 1);
  // The oldest went; the newest kMaxLines lines are all there, in order.
  QCOMPARE(document->begin().text(),
           QString::number(allowed + 1 - log_box::kMaxLines));
  QCOMPARE(document->findBlockByNumber(log_box::kMaxLines - 2).text(),
           QString::number(allowed - 1));
  QCOMPARE(document->findBlockByNumber(log_box::kMaxLines - 1).text(),
           QStringLiteral("last"));
  QCOMPARE(document->lastBlock().text(), QString());
  // Still at the end, following the newest line.
  QCOMPARE(box_->textCursor().position(), document->characterCount() - 1);
  QCOMPARE(box_->verticalScrollBar()->value(),
           box_->verticalScrollBar()->maximum());
}

namespace {

// Numbered lines, from first on, of length characters each with its line
// end, or (length 0) of lengths from 2 to 2,000 by turns, until they hold at
// least chars characters.
QString NumberedLines(int& first, int length, qsizetype chars) {
  QString lines;
  while (lines.size() < chars) {
    const int n = first++;
    QString line = QString::number(n) + QLatin1Char(' ');
    const int wanted = length > 0 ? length : 2 + (n * 7919) % 1999;
    line += QString(std::max<qsizetype>(0, wanted - line.size() - 1),
                    QLatin1Char('x'));
    lines += line + QLatin1Char('\n');
  }
  return lines;
}

}  // namespace

// Lines of a long message: the characters' cap binds long before the lines'
// does. What the user typed or pasted counts as what was appended, and goes
// with the oldest lines when it is older than them.
void LogBoxTest::keepsTheNewestTextWithinItsCharacters_data() {
  QTest::addColumn<int>("lineLength");  // with its line end; 0: many lengths
  QTest::addColumn<QString>("typed");   // put at the start between appends

  QTest::newRow("kibibyte lines") << 1024 << QString();
  QTest::newRow("lines of many lengths") << 0 << QString();
  QString pasted;
  for (int i = 0; i < 20000; ++i)
    pasted += QStringLiteral("pasted %1\n").arg(i);
  QTest::newRow("the user's paste at the start goes first") << 700 << pasted;
}

void LogBoxTest::keepsTheNewestTextWithinItsCharacters() {
  QFETCH(int, lineLength);
  QFETCH(QString, typed);
  // Up to the budget and its batch, less the longest line: nothing goes.
  int numbered = 0;
  const QString first =
      NumberedLines(numbered, lineLength,
                    log_box::kMaxChars + log_box::kTrimBatchChars - 2000);
  box_->AppendText(first);
  box_->Flush();
  QTextDocument* document = box_->document();
  QCOMPARE(document->characterCount() - 1, first.size());
  if (!typed.isEmpty()) {
    QTextCursor start = box_->textCursor();
    start.setPosition(0);
    box_->setTextCursor(start);
    box_->insertPlainText(typed);
  }
  const QString more =
      NumberedLines(numbered, lineLength, log_box::kTrimBatchChars / 2) +
      QStringLiteral("end\r\n");
  box_->AppendText(more);
  box_->Flush();

  const QString shown = box_->toPlainText();
  QString all = typed + first + more;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The newest text in order, as many whole lines of it as fit.
  QVERIFY(shown.size() <= log_box::kMaxChars);
  QVERIFY(all.endsWith(shown));
  const qsizetype cut = all.size() - shown.size();
  QCOMPARE(all.at(cut - 1), QLatin1Char('\n'));
  const qsizetype oneMore = all.lastIndexOf(QLatin1Char('\n'), cut - 2) + 1;
  QVERIFY(all.size() - oneMore > log_box::kMaxChars);
  QCOMPARE(box_->textCursor().position(), document->characterCount() - 1);
  QCOMPARE(box_->verticalScrollBar()->value(),
           box_->verticalScrollBar()->maximum());
}

void LogBoxTest::servesOtherWorkBetweenSlices() {
  // Three slices and one line: the work runs between them, and what it
  // appends meanwhile follows every line of the update it interrupted.
  const int lines = 3 * log_box::kSliceLines + 1;
  QString text;
  for (int i = 0; i < lines; ++i) text += QStringLiteral("%1\r\n").arg(i);
  int runs = 0;
  box_->SetWorkBetweenSlices(
      [&] { box_->AppendText(QStringLiteral("served %1\r\n").arg(++runs)); });
  box_->AppendText(text);
  box_->Flush();
  QCOMPARE(runs, 3);
  QCOMPARE(box_->document()->blockCount(), lines + 1);
  box_->SetWorkBetweenSlices(nullptr);
  box_->Flush();
  QTextDocument* document = box_->document();
  QCOMPARE(document->findBlockByNumber(lines - 1).text(),
           QString::number(lines - 1));
  for (int i = 1; i <= 3; ++i) {
    QCOMPARE(document->findBlockByNumber(lines + i - 1).text(),
             QStringLiteral("served %1").arg(i));
  }
  // The view follows the newest line after a sliced update too.
  QCOMPARE(box_->textCursor().position(), document->characterCount() - 1);
  QCOMPARE(box_->verticalScrollBar()->value(),
           box_->verticalScrollBar()->maximum());
}

void LogBoxTest::survivesWorkThatDestroysIt() {
  QString text;
  for (int i = 0; i < 2 * log_box::kSliceLines; ++i)
    text += QStringLiteral("x\r\n");
  box_->SetWorkBetweenSlices([this] { box_.reset(); });
  box_->AppendText(text);
  box_->Flush();  // must return without touching the destroyed box
  QVERIFY(box_ == nullptr);
}

void LogBoxTest::takesCodePage936Text() {
  // "127.0.0.1:80 ： 发布成功 \r\n" in code page 936.
  box_->AppendText(
      Text("127.0.0.1:80 \xA3\xBA \xB7\xA2\xB2\xBC\xB3\xC9\xB9\xA6 \r\n"));
  box_->Flush();
  QCOMPARE(box_->toPlainText(), QStringLiteral("127.0.0.1:80 ： 发布成功 \n"));
}

void LogBoxTest::enterBreaksTheLine() {
  box_->setFocus();
  box_->AppendText(QStringLiteral("ab"));
  box_->Flush();
  QTest::keyClick(box_.get(), Qt::Key_Return);
  QTest::keyClicks(box_.get(), QStringLiteral("c"));
  QCOMPARE(box_->toPlainText(), QStringLiteral("ab\nc"));
}

}  // namespace board

QTEST_MAIN(board::LogBoxTest)
#include "log_box_test.moc"
