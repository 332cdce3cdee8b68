// The program's life as a process: how it ends (关闭, Escape, the close
// request, SIGTERM, SIGINT: exit code 0; a fatal error: its box, then 255)
// and where it runs. Each case runs in a child process: either this test
// program copied to a fresh directory and started with "--child MODE", which
// drives the real start-up through RunProgram, or the real program.

#include "ui/lifecycle.h"

#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <string_view>

#include "tests/ui/qt/loopback.h"
#include "text/allocation.h"
#include "ui/qt/log_box.h"
#include "ui/qt/main_window.h"
#include "ui/qt/picture_button.h"
#include "ui/qt/run_program.h"

namespace board {
namespace {

// ---- The child's side ----------------------------------------------------

void Print(const char* key, const QString& value) {
  // Writes the value as hex of its UTF-8 bytes so that text holding newlines, "=" or Chinese stays
  // on one line; ReadPrinted reverses it. The flush puts the line in the pipe before the child
  // ends, whichever way it ends.
  std::printf("%s=%s\n", key, value.toUtf8().toHex().constData());
  std::fflush(stdout);
}

// Reports the box that is showing and presses its OK button, as a user would.
void AcceptBox(int triesLeft) {
  // The box may not be open yet. A null result retries every 20 ms, up to 100 times from
  // AcceptBoxSoon, which is about two seconds.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    if (triesLeft > 0) {
      QTimer::singleShot(20, [triesLeft] { AcceptBox(triesLeft - 1); });
    }
    return;
  }
  // These keys are the ones fatalErrorShowsBoxThenEnds compares.
  Print("title", box->windowTitle());
  Print("text", box->text());
  Print("icon", QString::number(static_cast<int>(box->icon())));
  Print("buttons", QString::number(box->buttons().size()));
  Print("owner", box->parentWidget() == nullptr ? "none" : "some");
  box->button(QMessageBox::Ok)->click();
}

void AcceptBoxSoon() {
  // Queued before the box is shown. The box's own modal loop runs the timer, so AcceptBox runs
  // while the box is open.
  QTimer::singleShot(0, [] { AcceptBox(100); });
}

// Defers a step until the event loop runs, after the window is shown and the RunProgram callback
// has returned.
void Later(std::function<void()> step) { QTimer::singleShot(0, step); }

int RunChild(int argc, char* argv[]) {
  // A missing mode is empty, matches no branch, and leaves the program running until something
  // ends it.
  const std::string_view mode = argc > 2 ? argv[2] : "";
  // This mode never reaches RunProgram. The test expects exit code 255, so ReportAllocationFailure
  // must end the process itself after the box is accepted.
  if (mode == "allocation-failure") {
    QApplication application(argc, argv);
    InstallFatalErrorReport();
    AcceptBoxSoon();
    ReportAllocationFailure(100);
  }
  // The prints here run for every mode and are checked in endsWithZero against the copy's
  // canonical directory and "yes".
  return RunProgram(argc, argv, [mode](MainWindow& window) {
    Print("directory", QDir::currentPath());
    Print("visible", window.isVisible() ? "yes" : "no");
    if (mode == "close-button") {
      Later([&window] {
        QTest::mouseClick(&window.Control<PictureButton>(ControlId::关闭),
                          Qt::LeftButton);
        Print("after", "close");  // never printed: the click ends it
      });
    } else if (mode == "escape-in-log") {
      Later([&window] {
        // Presses 图形按钮2 first, then gives the log box 编辑框8 the focus so that the Escape key
        // reaches it.
        QTest::mouseClick(&window.Control<PictureButton>(ControlId::图形按钮2),
                          Qt::LeftButton);
        window.Control<LogBox>(ControlId::编辑框8).setFocus();
        QTest::keyClick(&window.Control<LogBox>(ControlId::编辑框8),
                        Qt::Key_Escape);
      });
    } else if (mode == "close-request") {
      // Asks the platform window to close, a path that is separate from the 关闭 button.
      Later([&window] { window.windowHandle()->close(); });
    } else if (mode == "fatal-while-running") {
      Later([] {
        AcceptBoxSoon();
        // The 7 and 3 come back in the box text as "7, 3".
        ReportFatalError(
            "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA"
            "\xCA\xA7\xB0\xDC",  // 载入启动窗口失败
            7, 3);
      });
    }
  });
}

// ---- The test's side -----------------------------------------------------

struct ChildResult {
  // finished stays false on a timeout, a crash or a copy that failed. exitCode stays -1 when no
  // process ran.
  bool finished = false;
  int exitCode = -1;
  QMap<QString, QString> printed;
};

QMap<QString, QString> ReadPrinted(const QByteArray& output) {
  QMap<QString, QString> printed;
  // Lines without "=", such as the empty piece after the last newline, are skipped.
  for (const QByteArray& line : output.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    printed.insert(
        QString::fromUtf8(line.left(equals)),
        QString::fromUtf8(QByteArray::fromHex(line.mid(equals + 1))));
  }
  return printed;
}

ChildResult Finish(QProcess& process) {
  ChildResult result;
  // A crash counts as unfinished, as does running past 20 seconds. The child is then killed and
  // reaped so that its output can still be read.
  result.finished = process.waitForFinished(20000) &&
                    process.exitStatus() == QProcess::NormalExit;
  if (!result.finished) process.kill();
  process.waitForFinished(5000);
  result.exitCode = process.exitCode();
  result.printed = ReadPrinted(process.readAllStandardOutput());
  return result;
}

// A copy of the executable in its own directory, so that the program's run
// directory (and anything stored beside it) is fresh.
QString CopyInto(const QTemporaryDir& directory, const QString& executable) {
  const QString copy = directory.filePath(QFileInfo(executable).fileName());
  if (!QFile::copy(executable, copy)) return {};
  // The copy is given owner read, write and execute so it can be started.
  QFile::setPermissions(copy,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return copy;
}

// True once the process has its handler for signal in place.
bool Catches(qint64 pid, int signal) {
  // Linux's SigCgt field is a hex mask of caught signals, with signal n at bit n−1. SIGTERM, 15,
  // is bit 14, 0x4000.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask & (1ULL << (signal - 1))) != 0;
  }
  return false;
}

// Shared start of every fatal box text. The message and the two numbers follow it.
const QString kFatalHead = QStringLiteral("运行时出错!\r\n\r\n错误信息：");

}  // namespace

class LifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void endsWithZero_data();
  void endsWithZero();
  void fatalErrorShowsBoxThenEnds_data();
  void fatalErrorShowsBoxThenEnds();
  void terminationSignalEndsWithZero_data();
  void terminationSignalEndsWithZero();

 private:
  ChildResult RunSelf(const QString& mode, QString* runDirectory = nullptr);

  // Working directory for every child, kept apart from the copy's directory, so a printed
  // directory equal to the copy's shows that the program moved there itself.
  QTemporaryDir elsewhere_;
};

void LifecycleTest::initTestCase() { QVERIFY(elsewhere_.isValid()); }

ChildResult LifecycleTest::RunSelf(const QString& mode, QString* runDirectory) {
  // Removed when RunSelf returns, which is only after Finish has waited for the child.
  QTemporaryDir directory;
  const QString copy =
      CopyInto(directory, QCoreApplication::applicationFilePath());
  // An empty default result has finished false, so the calling test fails at its first check.
  if (copy.isEmpty()) return {};
  if (runDirectory != nullptr) {
    *runDirectory = QFileInfo(directory.path()).canonicalFilePath();
  }
  QProcess process;
  // Started from another directory: the program must move to its own.
  process.setWorkingDirectory(elsewhere_.path());
  process.start(copy, {QStringLiteral("--child"), mode});
  return Finish(process);
}

void LifecycleTest::endsWithZero_data() {
  QTest::addColumn<QString>("mode");
  QTest::newRow("关闭 clicked") << "close-button";
  QTest::newRow("Escape in the log box") << "escape-in-log";
  QTest::newRow("close request of the platform") << "close-request";
}

void LifecycleTest::endsWithZero() {
  QFETCH(QString, mode);
  QString runDirectory;
  const ChildResult result = RunSelf(mode, &runDirectory);
  QVERIFY(result.finished);
  QCOMPARE(result.exitCode, 0);
  QCOMPARE(result.printed.value("visible"), QStringLiteral("yes"));
  QCOMPARE(result.printed.value("directory"), runDirectory);
  // The step that prints "after" runs only if the action that ended the window returned.
  QVERIFY(!result.printed.contains("after"));
}

void LifecycleTest::fatalErrorShowsBoxThenEnds_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("text");
  QTest::newRow("allocation failure")
      << "allocation-failure"
      << kFatalHead + QStringLiteral("分配 100 字节内存失败!\r\n\r\n0, 0\r\n");
  QTest::newRow("while the window runs")
      << "fatal-while-running"
      << kFatalHead + QStringLiteral("载入启动窗口失败\r\n\r\n7, 3\r\n");
}

void LifecycleTest::fatalErrorShowsBoxThenEnds() {
  QFETCH(QString, mode);
  QFETCH(QString, text);
  const ChildResult result = RunSelf(mode);
  QVERIFY(result.finished);
  QCOMPARE(result.printed.value("title"), QStringLiteral("错误"));
  QCOMPARE(result.printed.value("text"), text);
  QCOMPARE(result.printed.value("icon"),
           QString::number(static_cast<int>(QMessageBox::Critical)));
  QCOMPARE(result.printed.value("buttons"), QStringLiteral("1"));
  QCOMPARE(result.printed.value("owner"), QStringLiteral("none"));
  // The box is accepted first, and only then does the process end with 255.
  QCOMPARE(result.exitCode, 255);
}

void LifecycleTest::terminationSignalEndsWithZero_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
}

// The real program, headless: the signal closes the window from the loop.
void LifecycleTest::terminationSignalEndsWithZero() {
  QFETCH(int, signal);
  QTemporaryDir directory;
  // Built program's path, given to the compiler as a macro.
  const QString copy = CopyInto(directory, QStringLiteral(BOARD_PROGRAM_PATH));
  QVERIFY(!copy.isEmpty());
  QProcess process;
  process.setWorkingDirectory(elsewhere_.path());
  process.start(copy, {});
  QVERIFY(process.waitForStarted());
  // A signal sent before the handler is in place would take its default action and end the process
  // with no exit code 0.
  QVERIFY(
      testing::PumpUntil([&] { return Catches(process.processId(), signal); },
                         std::chrono::seconds(10)));
  QCOMPARE(kill(static_cast<pid_t>(process.processId()), signal), 0);
  const ChildResult result = Finish(process);
  QVERIFY(result.finished);
  QCOMPARE(result.exitCode, 0);
}

}  // namespace board

int main(int argc, char* argv[]) {
  // Checked before any QApplication exists, because the child builds its own inside RunChild or
  // RunProgram.
  if (argc > 1 && std::string_view(argv[1]) == "--child") {
    return board::RunChild(argc, argv);
  }
  QApplication application(argc, argv);
  board::LifecycleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "lifecycle_test.moc"
