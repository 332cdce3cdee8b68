// The window says in its log when its server cannot listen: on the default
// port held by another server when the window is made, and on a port held
// when 启动服务器 is pressed. Real servers hold the ports.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "message/message_store.h"
#include "net/message_server.h"
#include "tests/ui/qt/loopback.h"
#include "ui/log_box_limits.h"
#include "ui/qt/log_box.h"
#include "ui/qt/main_window.h"

namespace board {

using testing::FreePort;

class ListenFailureLogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void aHeldDefaultPortIsLoggedAtStart();
  void startServerOnAHeldPortLogsIt();

 private:
  void MakeWindow();
  QString LogText() {
    QTest::qWait(2 * log_box::kFlushIntervalMs);
    return window_->Control<LogBox>(ControlId::编辑框8).toPlainText();
  }

  std::unique_ptr<QTemporaryDir> storeDirectory_;
  std::unique_ptr<MainWindow> window_;
};

void ListenFailureLogTest::init() {
  storeDirectory_ = std::make_unique<QTemporaryDir>();
}

void ListenFailureLogTest::cleanup() {
  window_.reset();
  storeDirectory_.reset();
}

void ListenFailureLogTest::MakeWindow() {
  const QByteArray directory = (storeDirectory_->path() + "/").toUtf8();
  window_ =
      std::make_unique<MainWindow>(MessageStore(Text(directory.constData())));
}

void ListenFailureLogTest::aHeldDefaultPortIsLoggedAtStart() {
  MessageServer holder;  // another copy of the program, as far as ports go
  if (!holder.IsListening()) QSKIP("port 19730 is in use on this machine");
  MakeWindow();
  QVERIFY(!window_->Server().IsListening());
  QCOMPARE(LogText(), QStringLiteral("端口 19730 ： 无法监听，已被占用 \n"));
}

void ListenFailureLogTest::startServerOnAHeldPortLogsIt() {
  MakeWindow();
  MessageServer holder;
  const int held = FreePort();
  holder.SetPort(held);
  QVERIFY(holder.IsListening());
  const QString before = LogText();
  window_->Control<QLineEdit>(ControlId::编辑框9)
      .setText(QString::number(held));
  QTest::mouseClick(&window_->Control<QPushButton>(ControlId::超级按钮1),
                    Qt::LeftButton);
  QVERIFY(!window_->Server().IsListening());
  QCOMPARE(
      LogText(),
      before + QStringLiteral("端口 %1 ： 无法监听，已被占用 \n").arg(held));
}

}  // namespace board

QTEST_MAIN(board::ListenFailureLogTest)
#include "listen_failure_log_test.moc"
