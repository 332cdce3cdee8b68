// Renders the window to two PNG files for people to look at: the usage page,
// and the log page after a few real requests. Used by scripts/screenshot.

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "message/message_store.h"
#include "tests/ui/qt/loopback.h"
#include "ui/qt/log_box.h"
#include "ui/qt/main_window.h"
#include "ui/qt/picture_button.h"

namespace {

// Events are processed first so pending paints reach the window before it is grabbed. The result
// is false when the PNG cannot be written.
bool Save(board::MainWindow& window, const QString& path) {
  QCoreApplication::processEvents();
  return window.grab().save(path, "PNG");
}

// Each request goes in order through Exchange to the server on port, so the log page has real
// entries to show.
void SendRequests(int port) {
  const char* requests[] = {
      "GET /fabu=%E4%BD%A0%E5%A5%BD HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /chaxun HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /shanchu HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /fabu=hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /chaxun HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
  };
  for (const char* request : requests) {
    board::testing::Exchange(port, request);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Exits with 2 when no output directory is given.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
    return 2;
  }
  using board::ControlId;
  const QString output = QString::fromLocal8Bit(argv[1]);
  // The temporary store directory is removed at exit. The path passed to the store ends in a
  // slash.
  QTemporaryDir storeDirectory;
  board::MainWindow window(board::MessageStore(board::Text(
      (storeDirectory.path() + "/").toLocal8Bit().toStdString().c_str())));
  window.show();
  const int port = board::testing::FreePort();
  // The server port comes from FreePort through 编辑框9 before 超级按钮1 is clicked. The field is then
  // set to 9988 for the first screenshot.
  window.Control<QLineEdit>(ControlId::编辑框9).setText(QString::number(port));
  window.Control<QPushButton>(ControlId::超级按钮1).click();
  window.Control<QLineEdit>(ControlId::编辑框9).setText(QStringLiteral("9988"));
  if (!Save(window, output + "/screenshot-api.png")) return 1;

  QTest::mouseClick(&window.Control<board::PictureButton>(ControlId::图形按钮2),
                    Qt::LeftButton);
  SendRequests(port);
  // Flush puts the log text into 编辑框8 before the second grab.
  window.Control<board::LogBox>(ControlId::编辑框8).Flush();
  if (!Save(window, output + "/screenshot-log.png")) return 1;
  std::printf("%s/screenshot-api.png\n%s/screenshot-log.png\n", argv[1],
              argv[1]);
  return 0;
}
