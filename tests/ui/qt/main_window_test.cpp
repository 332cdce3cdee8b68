// The window as built: its start state, the page headers and pages, the port
// box and the server behind it (real sockets), the log after real HTTP
// requests, the keyboard and dragging rules, stacking and fonts.

#include "ui/qt/main_window.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "message/message_store.h"
#include "net/message_server.h"
#include "tests/ui/qt/loopback.h"
#include "ui/log_box_limits.h"
#include "ui/pictures/pictures.h"
#include "ui/qt/log_box.h"
#include "ui/qt/page_container.h"
#include "ui/qt/picture_box.h"
#include "ui/qt/picture_button.h"
#include "ui/qt/png_to_qimage.h"

namespace board {
namespace {

using testing::AcceptsConnections;
using testing::Exchange;
using testing::FreePort;
using testing::PortState;
using testing::ProbePort;

// Looks a child up by object name, converting the UTF-8 name for findChild so the Chinese names
// match. A missing name stops the whole run with qFatal instead of failing just one test.
template <class Control = QWidget>
Control& Named(const MainWindow& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromUtf8(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return *control;
}

}  // namespace

// Each test gets a fresh window over an empty store in its own temporary directory. The window is
// shown, exposed and made active, so focus, keys and mouse input reach it.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void startState();
  void windowAttributes();
  void headersAndPagesSwitchTogether();
  void setCurrentPageClamps_data();
  void setCurrentPageClamps();
  void startServerListensOnTypedPort_data();
  void startServerListensOnTypedPort();
  void sameTextTwiceKeepsServing();
  void logShowsRequests();
  void minimiseKeepsServing();
  void destroyingTheWindowClosesEveryConnection();
  void escapeClosesFromEveryControl_data();
  void escapeClosesFromEveryControl();
  void tabVisitsVisibleStops_data();
  void tabVisitsVisibleStops();
  void dragging_data();
  void dragging();
  void stacking_data();
  void stacking();
  void fonts_data();
  void fonts();
  void closePressedThenReleasedOutsideKeepsRunning();

 private:
  // Moves the server off 19730 (which may be anyone's) to a free port.
  int MoveToFreePort();
  // The native window that the QTest mouse calls target; points passed to them are in window
  // coordinates.
  QWindow* Handle() { return window_->windowHandle(); }
  QPoint InWindow(const char* name, QPoint at);
  QLineEdit& PortBox() {
    return window_->Control<QLineEdit>(ControlId::编辑框9);
  }
  QPushButton& StartButton() {
    return window_->Control<QPushButton>(ControlId::超级按钮1);
  }
  LogBox& Log() { return window_->Control<LogBox>(ControlId::编辑框8); }
  PageContainer& Pages() {
    return window_->Control<PageContainer>(ControlId::选择夹1);
  }
  PictureBox& Background() {
    return window_->Control<PictureBox>(ControlId::图片框1);
  }
  PictureButton& Button(ControlId id) {
    return window_->Control<PictureButton>(id);
  }

  std::unique_ptr<QTemporaryDir> storeDirectory_;
  std::unique_ptr<MainWindow> window_;
};

// The store is given the directory's path with a trailing slash, as UTF-8 bytes through Text.
void MainWindowTest::init() {
  storeDirectory_ = std::make_unique<QTemporaryDir>();
  const QByteArray directory = (storeDirectory_->path() + "/").toUtf8();
  window_ =
      std::make_unique<MainWindow>(MessageStore(Text(directory.constData())));
  window_->show();
  // If the window is never exposed, QVERIFY here fails the test before its body runs.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  // Makes the window active so key clicks and focus changes are delivered as they would be to the
  // focused window.
  QApplication::setActiveWindow(window_.get());
}

// The window, and the server inside it, go before the directory its store was given.
void MainWindowTest::cleanup() {
  window_.reset();
  storeDirectory_.reset();
}

// Types a port the kernel just reported free and presses start, as a user would. Returns that port
// for the test to connect to.
int MainWindowTest::MoveToFreePort() {
  const int port = FreePort();
  PortBox().setText(QString::number(port));
  QTest::mouseClick(&StartButton(), Qt::LeftButton);
  return port;
}

// Turns a point in a named control's own coordinates into window coordinates, the form the mouse
// calls on Handle take.
QPoint MainWindowTest::InWindow(const char* name, QPoint at) {
  return Named(*window_, name).mapTo(window_.get(), at);
}

void MainWindowTest::startState() {
  // Page 0 is the usage page: its example box and label show, and the log page is hidden.
  QCOMPARE(Pages().CurrentPage(), 0);
  QVERIFY(Named(*window_, "编辑框2").isVisible());
  QVERIFY(Named(*window_, "标签2").isVisible());
  QVERIFY(!Log().isVisible());
  QCOMPARE(Button(ControlId::图形按钮1).ShownPicture(),
           PngToQImage(ApiTabOnPicture()));
  QCOMPARE(Button(ControlId::图形按钮2).ShownPicture(),
           PngToQImage(LogTabOffPicture()));
  QCOMPARE(Button(ControlId::关闭).ShownPicture(),
           PngToQImage(CloseNormalPicture()));
  QCOMPARE(Button(ControlId::最小化).ShownPicture(),
           PngToQImage(MinimizeNormalPicture()));
  // The box starts with 9988 while the server starts on kDefaultPort. The two only meet when start
  // is pressed.
  QCOMPARE(PortBox().text(), QStringLiteral("9988"));
  QCOMPARE(PortBox().alignment(), Qt::AlignCenter);
  // This text is longer than QLineEdit's default limit of 32767 characters. Getting it back whole
  // shows the box's limit was raised.
  const QString longText(40000, QChar('7'));
  PortBox().setText(longText);
  QCOMPARE(PortBox().text(), longText);
  QCOMPARE(Log().toPlainText(), QString());
  QCOMPARE(window_->Server().GetPort(), MessageServer::kDefaultPort);
  QCOMPARE(Named<QLineEdit>(*window_, "编辑框7").text(),
           QStringLiteral("查询留言信息"));
  // These two boxes are disabled, so they take neither focus nor edits.
  QVERIFY(!Named(*window_, "编辑框7").isEnabled());
  QVERIFY(!Named(*window_, "编辑框1").isEnabled());
  QCOMPARE(Named<QLabel>(*window_, "标签3").text(),
           QStringLiteral("Quorvik API | Brantmoor论坛"));
}

void MainWindowTest::windowAttributes() {
  QCOMPARE(window_->windowTitle(),
           QStringLiteral("留言板api接口 精简版| Brantmoor"));
  // A fixed 360 by 520: equal minimum and maximum sizes stop resizing.
  QCOMPARE(window_->size(), QSize(360, 520));
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  // No system frame, but the minimise hint keeps the window minimisable.
  QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!(window_->windowFlags() & Qt::WindowStaysOnTopHint));
  QVERIFY(window_->parentWidget() == nullptr);
  QVERIFY(!window_->windowIcon().isNull());
  // The icon's first available size is 256 by 256.
  QCOMPARE(window_->windowIcon().availableSizes().value(0), QSize(256, 256));
  QCOMPARE(Button(ControlId::图形按钮1).cursor().shape(),
           Qt::PointingHandCursor);
  QCOMPARE(Button(ControlId::图形按钮2).cursor().shape(),
           Qt::PointingHandCursor);
  QCOMPARE(Button(ControlId::关闭).cursor().shape(), Qt::ArrowCursor);
  // The background's picture is drawn from the top left at natural size.
  const QImage background = PngToQImage(BackgroundPicture());
  // The picture is 640 rows tall, taller than the 520-row window, so only its top part is shown.
  QCOMPARE(Background().Picture().size(), QSize(360, 640));
  // Rows 30 to 74 show nothing but the background.
  const QRect band(0, 30, 360, 45);
  // Compares that band of the rendered window with the same band of the picture.
  QCOMPARE(window_->grab()
               .toImage()
               .convertToFormat(QImage::Format_RGB888)
               .copy(band),
           background.copy(band));
}

void MainWindowTest::headersAndPagesSwitchTogether() {
  const QImage apiOn = PngToQImage(ApiTabOnPicture());
  const QImage apiOff = PngToQImage(ApiTabOffPicture());
  const QImage logOn = PngToQImage(LogTabOnPicture());
  const QImage logOff = PngToQImage(LogTabOffPicture());
  for (int round = 0; round < 2; ++round) {
    // Clicking the log header twice in a row gives the same state both times: a header click
    // selects a page and does not toggle it.
    QTest::mouseClick(&Button(ControlId::图形按钮2), Qt::LeftButton);
    QCOMPARE(Button(ControlId::图形按钮1).ShownPicture(), apiOff);
    QCOMPARE(Button(ControlId::图形按钮2).ShownPicture(), logOn);
    QCOMPARE(Pages().CurrentPage(), 1);
    QVERIFY(Log().isVisible());
    QVERIFY(!Named(*window_, "编辑框2").isVisible());
    QVERIFY(!Named(*window_, "编辑框1").isVisible());
  }
  QTest::mouseClick(&Button(ControlId::图形按钮1), Qt::LeftButton);
  QCOMPARE(Button(ControlId::图形按钮1).ShownPicture(), apiOn);
  QCOMPARE(Button(ControlId::图形按钮2).ShownPicture(), logOff);
  QCOMPARE(Pages().CurrentPage(), 0);
  QVERIFY(!Log().isVisible());
  // Back on page 0, the notice box shows again.
  QVERIFY(Named(*window_, "编辑框1").isVisible());
}

void MainWindowTest::setCurrentPageClamps_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("page");
  // Out-of-range indices land on the nearest page. The smallest int lands on the first page too.
  QTest::newRow("5 is the last page") << 5 << 1;
  QTest::newRow("-1 is the first page") << -1 << 0;
  QTest::newRow("1") << 1 << 1;
  QTest::newRow("int min") << std::numeric_limits<int>::min() << 0;
}

void MainWindowTest::setCurrentPageClamps() {
  QFETCH(int, index);
  QFETCH(int, page);
  // Starts on the other page, so each row's expected page is a real change.
  window_->SetCurrentPage(ControlId::选择夹1, 1 - page);
  window_->SetCurrentPage(ControlId::选择夹1, index);
  QCOMPARE(Pages().CurrentPage(), page);
  QCOMPARE(Log().isVisible(), page == 1);
  QCOMPARE(Named(*window_, "标签2").isVisible(), page == 0);
  // The headers are the handlers' business, not the container's.
  QCOMPARE(Button(ControlId::图形按钮1).ShownPicture(),
           PngToQImage(ApiTabOnPicture()));
}

void MainWindowTest::startServerListensOnTypedPort_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("port");
  // The port is read from the typed text. A leading space is skipped and digits are read up to the
  // first non-digit, so " 8080abc" gives 8080. Full-width digits count as digits. Text with no
  // number, or a negative one, gives port 1.
  QTest::newRow("9988") << QStringLiteral("9988") << 9988;
  QTest::newRow("space 8080abc") << QStringLiteral(" 8080abc") << 8080;
  QTest::newRow("abc") << QStringLiteral("abc") << 1;
  QTest::newRow("empty") << QString() << 1;
  QTest::newRow("-5") << QStringLiteral("-5") << 1;
  QTest::newRow("full-width 7777") << QStringLiteral("７７７７") << 7777;
}

void MainWindowTest::startServerListensOnTypedPort() {
  QFETCH(QString, typed);
  QFETCH(int, port);
  // The expected port must be one this process could listen on; otherwise the row is skipped.
  const PortState before = ProbePort(port);
  if (before == PortState::NotAllowed) QSKIP("this user may not listen there");
  if (before == PortState::Taken) QSKIP("the port is taken by another program");
  // Moves off the default port first, so the start below is a real change of port.
  MoveToFreePort();

  PortBox().setText(typed);
  QTest::mouseClick(&StartButton(), Qt::LeftButton);
  QCOMPARE(window_->Server().GetPort(), port);
  QVERIFY(window_->Server().IsListening());
  QVERIFY(AcceptsConnections(port));
  // The box keeps the text as typed; only the server gets the parsed number.
  QCOMPARE(PortBox().text(), typed);

  // Moving on releases the port.
  MoveToFreePort();
  // No longer accepting connections shows the earlier port was released.
  QVERIFY(!AcceptsConnections(port));
}

void MainWindowTest::sameTextTwiceKeepsServing() {
  // Pressing start again with unchanged text keeps the server on the same port and answering.
  const int port = MoveToFreePort();
  QTest::mouseClick(&StartButton(), Qt::LeftButton);
  QCOMPARE(window_->Server().GetPort(), port);
  // Any response with a complete head counts as an answer.
  QVERIFY(Exchange(port, "GET /shanchu HTTP/1.1\r\n\r\n").contains("\r\n\r\n"));
}

void MainWindowTest::logShowsRequests() {
  const int port = MoveToFreePort();
  // Shows the log page before the requests are made.
  QTest::mouseClick(&Button(ControlId::图形按钮2), Qt::LeftButton);
  // The message is sent percent-encoded in the path. The endings checked are fixed byte strings,
  // as the server sends them.
  const QByteArray published = Exchange(
      port, "GET /fabu=%E4%BD%A0%E5%A5%BD HTTP/1.1\r\nHost: x\r\n\r\n");
  QVERIFY(published.endsWith("\xB7\xA2\xB2\xBC\xB3\xC9\xB9\xA6\r\n"));
  const QByteArray queried = Exchange(port, "GET /chaxun HTTP/1.1\r\n\r\n");
  QVERIFY(queried.endsWith("\r\n\r\n\xC4\xE3\xBA\xC3\r\n"));
  // The POST and the delete are sent too, but only three lines are logged in all, so the POST adds
  // none.
  Exchange(port, "POST /fabu=x HTTP/1.1\r\n\r\n");
  Exchange(port, "GET /shanchu HTTP/1.1\r\n\r\n");
  // Two flush intervals, so the log box has shown what the server appended.
  QTest::qWait(2 * log_box::kFlushIntervalMs);

  const QStringList lines = Log().toPlainText().split('\n');
  QCOMPARE(lines.size(), 4);
  const QStringList suffixes = {QStringLiteral(" ： 发布成功 "),
                                QStringLiteral(" ： 你好"),
                                QStringLiteral(" ： 删除成功 ")};
  // Each client port is ephemeral and differs from one connection to the next, so only the
  // address's form is checked.
  const QRegularExpression client(QStringLiteral("^127\\.0\\.0\\.1:\\d+$"));
  for (int i = 0; i < suffixes.size(); ++i) {
    QVERIFY2(lines[i].endsWith(suffixes[i]), qPrintable(lines[i]));
    const QString address = lines[i].chopped(suffixes[i].size());
    QVERIFY2(client.match(address).hasMatch(), qPrintable(address));
  }
  // Every log line ends with a line break, which leaves one empty piece after the last line.
  QCOMPARE(lines[3], QString());
}

void MainWindowTest::minimiseKeepsServing() {
  const int port = MoveToFreePort();
  QTest::mouseClick(&Button(ControlId::最小化), Qt::LeftButton);
  // Minimised, not hidden: the server keeps answering, and the log keeps growing.
  QVERIFY(window_->isMinimized());
  QVERIFY(!window_->isHidden());
  Exchange(port, "GET /shanchu HTTP/1.1\r\n\r\n");
  QTest::qWait(2 * log_box::kFlushIntervalMs);
  QVERIFY(Log().toPlainText().endsWith(QStringLiteral(" ： 删除成功 \n")));
}

void MainWindowTest::destroyingTheWindowClosesEveryConnection() {
  const int port = MoveToFreePort();
  testing::OpenConnection first(port);
  testing::OpenConnection second(port);
  QVERIFY(first.IsConnected() && second.IsConnected());
  // Lets the server accept both clients before the window goes.
  QVERIFY(testing::PumpUntil(
      [this] { return window_->Server().Clients().Count() == 2; }));
  window_.reset();
  // Checked without turning the event loop, since the window and its server no longer exist.
  QVERIFY(first.WasClosedByPeer());
  QVERIFY(second.WasClosedByPeer());
  // Nothing is listening on the port any more either.
  QVERIFY(!AcceptsConnections(port));
}

void MainWindowTest::escapeClosesFromEveryControl_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("page");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("closes");
  // Escape closes the window from the focused control on either page; with Shift or Ctrl held it
  // does not.
  QTest::newRow("log box") << "编辑框8" << 1 << Qt::KeyboardModifiers() << true;
  QTest::newRow("port box")
      << "编辑框9" << 0 << Qt::KeyboardModifiers() << true;
  QTest::newRow("usage example")
      << "编辑框4" << 0 << Qt::KeyboardModifiers() << true;
  QTest::newRow("shift+escape")
      << "编辑框9" << 0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
  QTest::newRow("ctrl+escape")
      << "编辑框8" << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void MainWindowTest::escapeClosesFromEveryControl() {
  QFETCH(QString, control);
  QFETCH(int, page);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, closes);
  // Selects the page that holds the control, so the control is visible and can take focus.
  window_->SetCurrentPage(ControlId::选择夹1, page);
  QWidget& target = Named(*window_, control.toUtf8().constData());
  target.setFocus();
  // Guards the key test against focus having gone elsewhere.
  QCOMPARE(QApplication::focusWidget(), &target);
  QTest::keyClick(&target, Qt::Key_Escape, modifiers);
  QCOMPARE(window_->isVisible(), !closes);
}

void MainWindowTest::tabVisitsVisibleStops_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QStringList>("visited");
  // Tab visits only the stops on the visible page and wraps through the port box. Shift with
  // Backtab goes the other way.
  const QStringList apiCycle = {"编辑框2", "编辑框4", "编辑框6", "编辑框9"};
  QTest::newRow("usage page") << 0 << Qt::KeyboardModifiers() << apiCycle;
  QTest::newRow("usage page backwards")
      << 0 << Qt::KeyboardModifiers(Qt::ShiftModifier)
      << QStringList{"编辑框6", "编辑框4", "编辑框2", "编辑框9"};
  QTest::newRow("log page")
      << 1 << Qt::KeyboardModifiers() << QStringList{"编辑框8", "编辑框9"};
}

void MainWindowTest::tabVisitsVisibleStops() {
  QFETCH(int, page);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QStringList, visited);
  window_->SetCurrentPage(ControlId::选择夹1, page);
  // From the port box, the first key moves to the first listed stop.
  PortBox().setFocus();
  const Qt::Key key =
      modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
  for (const QString& expected : visited) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), expected);
  }
}

void MainWindowTest::dragging_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<bool>("moves");
  // Presses on labels, the background and the picture strips drag the window. Presses on the port
  // box, a header, the white page area or the start button do not.
  QTest::newRow("banner label") << "标签3" << QPoint(20, 12) << true;
  QTest::newRow("black background") << "图片框1" << QPoint(20, 150) << true;
  QTest::newRow("request label") << "标签1" << QPoint(10, 12) << true;
  QTest::newRow("example label") << "标签2" << QPoint(10, 12) << true;
  QTest::newRow("notice bar") << "图片框A" << QPoint(3, 15) << true;
  QTest::newRow("bottom line") << "图片框2" << QPoint(100, 1) << true;
  QTest::newRow("port box") << "编辑框9" << QPoint(10, 10) << false;
  QTest::newRow("page header") << "图形按钮1" << QPoint(10, 10) << false;
  QTest::newRow("white page area") << "选择夹1" << QPoint(150, 215) << false;
  QTest::newRow("start button") << "超级按钮1" << QPoint(10, 10) << false;
}

void MainWindowTest::dragging() {
  QFETCH(QString, control);
  QFETCH(QPoint, at);
  QFETCH(bool, moves);
  // A known start, so the expected end is simply start plus delta.
  window_->move(100, 100);
  const QPoint start = window_->pos();
  const QPoint press = InWindow(control.toUtf8().constData(), at);
  // Moves up for presses below row 260 and down for the rest. For the bottom line at row 519 the
  // delta is (40, -25), so the moved point stays inside the 520-row window.
  const QPoint delta(40, press.y() > 260 ? -25 : 25);
  QTest::mousePress(Handle(), Qt::LeftButton, {}, press);
  QTest::mouseMove(Handle(), press + delta);
  const QPoint end = moves ? start + delta : start;
  QCOMPARE(window_->pos(), end);
  // The release happens where the pointer is, on the screen; in the moved
  // window's own coordinates that is where the press was.
  const QPoint pointer = window_->mapFromGlobal(start + press + delta);
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, pointer);
  QCOMPARE(window_->pos(), end);
  // After the release the window no longer follows the mouse.
  QTest::mouseMove(Handle(), pointer + QPoint(5, -5));
  QCOMPARE(window_->pos(), end);
}

void MainWindowTest::stacking_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QString>("topmost");
  // Points in window coordinates where controls overlap, each with the control that must be on
  // top. At x 178 the api header is hit; at x 179 the log header, which lies over it.
  QTest::newRow("close over minimise") << QPoint(331, 10) << "关闭";
  QTest::newRow("minimise") << QPoint(305, 10) << "最小化";
  QTest::newRow("log header over api header") << QPoint(179, 80) << "图形按钮2";
  QTest::newRow("api header") << QPoint(178, 80) << "图形按钮1";
  QTest::newRow("port box over pages") << QPoint(200, 450) << "编辑框9";
  QTest::newRow("bottom line") << QPoint(10, 519) << "图片框2";
  QTest::newRow("banner") << QPoint(10, 10) << "标签3";
  QTest::newRow("notice text in notice bar") << QPoint(100, 230) << "编辑框1";
  QTest::newRow("start button") << QPoint(8, 472) << "超级按钮1";
  QTest::newRow("background") << QPoint(350, 60) << "图片框1";
}

void MainWindowTest::stacking() {
  QFETCH(QPoint, point);
  QFETCH(QString, topmost);
  // childAt returns the most deeply nested visible child at the point, so the named control itself
  // must be hit, not only a parent.
  QWidget* child = window_->childAt(point);
  QVERIFY(child != nullptr);
  QCOMPARE(child->objectName(), topmost);
}

void MainWindowTest::fonts_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("bold");
  // Each row gives the family actually used, the pixel size and the weight.
  const QString yahei = QStringLiteral("WenQuanYi Micro Hei");
  const QString song = QStringLiteral("AR PL UMing CN");
  QTest::newRow("port box") << "编辑框9" << yahei << 14 << true;
  QTest::newRow("log box") << "编辑框8" << yahei << 12 << true;
  QTest::newRow("start button") << "超级按钮1" << yahei << 12 << false;
  QTest::newRow("banner") << "标签3" << yahei << 16 << true;
  QTest::newRow("notice") << "编辑框1" << yahei << 14 << true;
  QTest::newRow("example label") << "标签2" << song << 12 << true;
  QTest::newRow("request label") << "标签1" << song << 12 << true;
}

// The family that is actually used, so a missing font package shows here.
void MainWindowTest::fonts() {
  QFETCH(QString, control);
  QFETCH(QString, family);
  QFETCH(int, height);
  QFETCH(bool, bold);
  const QFont font = Named(*window_, control.toUtf8().constData()).font();
  const QFontInfo used(font);
  QCOMPARE(used.family(), family);
  // pixelSize is -1 for a font sized in points, so this also checks the size was set in pixels.
  QCOMPARE(font.pixelSize(), height);
  QCOMPARE(font.bold(), bold);
}

void MainWindowTest::closePressedThenReleasedOutsideKeepsRunning() {
  // The close button's picture follows the pointer: hover, then pressed, then normal again once
  // the pointer leaves while the button is held.
  PictureButton& close = Button(ControlId::关闭);
  const QPoint inside = close.mapTo(window_.get(), QPoint(15, 15));
  QTest::mouseMove(Handle(), inside);
  QCOMPARE(close.ShownPicture(), PngToQImage(CloseHoverPicture()));
  QTest::mousePress(Handle(), Qt::LeftButton, {}, inside);
  QCOMPARE(close.ShownPicture(), PngToQImage(ClosePressedPicture()));
  // Moves far outside the button with the button still held down.
  QTest::mouseMove(Handle(), QPoint(200, 150));
  QCOMPARE(close.ShownPicture(), PngToQImage(CloseNormalPicture()));
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, QPoint(200, 150));
  // Still here: the release outside fired nothing.
  QVERIFY(window_->isVisible());
}

}  // namespace board

// Creates the QApplication the widgets need and runs each private slot as a test, with init before
// it and cleanup after it.
QTEST_MAIN(board::MainWindowTest)
#include "main_window_test.moc"
