// The picture button's states, the picture it shows in each, and when its
// click fires, driven through the window as real mouse input would be.

#include "ui/qt/picture_button.h"

#include <QTest>
#include <QWindow>

#include "ui/pictures/pictures.h"
#include "ui/qt/png_to_qimage.h"

namespace board {
namespace {

// The button's 30x30 rectangle set in init starts here, so it covers x 50 to 79 and y 20 to 49
// inside the 200x100 host; kInside is its centre, (65, 35), and kOutside lies above and to the
// left of it.
constexpr QPoint kButtonAt(50, 20);
const QPoint kInside = kButtonAt + QPoint(15, 15);
const QPoint kOutside(5, 5);

}  // namespace

class PictureButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void clickFiresOnlyOnReleaseInside_data();
  void clickFiresOnlyOnReleaseInside();
  void showsThePictureOfItsState();
  void missingPicturesFallBackToNormalThenBlack();
  void disabledButtonNeverFires();

 private:
  QWindow* Window() { return host_->windowHandle(); }

  // host_ owns the button as its Qt parent, so button_ stays valid only until cleanup resets
  // host_.
  std::unique_ptr<QWidget> host_;
  PictureButton* button_ = nullptr;
  int clicks_ = 0;
};

// Runs before every test slot and builds a fresh host and button, so no state or click count
// carries over. It ends with the pointer at kOutside, so each test starts with the button Normal.
void PictureButtonTest::init() {
  host_ = std::make_unique<QWidget>();
  host_->setFixedSize(200, 100);
  button_ = new PictureButton(host_.get());  // owned by host_
  button_->setGeometry(QRect(kButtonAt, QSize(30, 30)));
  button_->SetPicture(PictureButton::Slot::Normal, CloseNormalPicture());
  button_->SetPicture(PictureButton::Slot::Over, CloseHoverPicture());
  button_->SetPicture(PictureButton::Slot::Pressed, ClosePressedPicture());
  clicks_ = 0;
  button_->SetClickHandler([this] { ++clicks_; });
  host_->show();
  // Waiting for exposure lets the synthetic mouse events sent to Window() reach the button.
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  QTest::mouseMove(Window(), kOutside);
}

// Destroying the host also deletes the button through Qt's parent ownership.
void PictureButtonTest::cleanup() { host_.reset(); }

// The edge rows check pixel bounds: (29, 29) from the corner is (79, 49), the last pixel inside;
// (30, 29) is x 80, one past the right edge.
void PictureButtonTest::clickFiresOnlyOnReleaseInside_data() {
  QTest::addColumn<QList<QPoint>>("movesWhilePressed");
  QTest::addColumn<QPoint>("release");
  QTest::addColumn<int>("clicks");
  QTest::newRow("press and release inside") << QList<QPoint>{} << kInside << 1;
  QTest::newRow("release outside") << QList<QPoint>{kOutside} << kOutside << 0;
  QTest::newRow("out and back in")
      << QList<QPoint>{kOutside, kInside} << kInside << 1;
  QTest::newRow("release on the last pixel row")
      << QList<QPoint>{} << kButtonAt + QPoint(29, 29) << 1;
  QTest::newRow("release one pixel beyond")
      << QList<QPoint>{kButtonAt + QPoint(30, 29)} << kButtonAt + QPoint(30, 29)
      << 0;
}

// The press alone must not click. Only where the release lands decides, not where the pointer went
// while the button was held.
void PictureButtonTest::clickFiresOnlyOnReleaseInside() {
  QFETCH(QList<QPoint>, movesWhilePressed);
  QFETCH(QPoint, release);
  QFETCH(int, clicks);
  QTest::mouseMove(Window(), kInside);
  QTest::mousePress(Window(), Qt::LeftButton, {}, kInside);
  QCOMPARE(clicks_, 0);
  for (const QPoint& point : movesWhilePressed)
    QTest::mouseMove(Window(), point);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, release);
  QCOMPARE(clicks_, clicks);
}

// Leaving while pressed shows Normal, and coming back while still held shows Pressed again. A
// release inside then leaves the state Normal.
void PictureButtonTest::showsThePictureOfItsState() {
  const QImage normal = PngToQImage(CloseNormalPicture());
  const QImage over = PngToQImage(CloseHoverPicture());
  const QImage pressed = PngToQImage(ClosePressedPicture());
  QCOMPARE(button_->ShownPicture(), normal);

  QTest::mouseMove(Window(), kInside);
  QCOMPARE(button_->CurrentState(), PictureButton::State::Over);
  QCOMPARE(button_->ShownPicture(), over);

  QTest::mousePress(Window(), Qt::LeftButton, {}, kInside);
  QCOMPARE(button_->CurrentState(), PictureButton::State::Pressed);
  QCOMPARE(button_->ShownPicture(), pressed);

  QTest::mouseMove(Window(), kOutside);
  QCOMPARE(button_->CurrentState(), PictureButton::State::Normal);
  QCOMPARE(button_->ShownPicture(), normal);

  QTest::mouseMove(Window(), kInside);
  QCOMPARE(button_->ShownPicture(), pressed);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, kInside);
  QCOMPARE(button_->CurrentState(), PictureButton::State::Normal);

  // What is drawn is the chosen picture at the top left on black.
  QTest::mouseMove(Window(), kInside + QPoint(1, 1));
  // After the release, a further move inside is what brings Over back.
  QCOMPARE(button_->CurrentState(), PictureButton::State::Over);
  // The grab is converted to RGB888 and must equal the decoded hover picture exactly.
  QCOMPARE(button_->grab().toImage().convertToFormat(QImage::Format_RGB888),
           over);
}

// With no picture set, the 120x30 tab draws all black. Once only Normal is set, the Over and
// Pressed states both show Normal.
void PictureButtonTest::missingPicturesFallBackToNormalThenBlack() {
  // The tab is a stack child of host_, so it is destroyed when the test returns, before cleanup.
  PictureButton tab(host_.get());
  tab.setGeometry(120, 20, 120, 30);
  tab.show();
  QImage black(120, 30, QImage::Format_RGB888);
  black.fill(Qt::black);
  QCOMPARE(tab.grab().toImage().convertToFormat(QImage::Format_RGB888), black);

  tab.SetPicture(PictureButton::Slot::Normal, ApiTabOnPicture());
  const QImage normal = PngToQImage(ApiTabOnPicture());
  // (150, 30) lies inside the tab's rectangle, which spans x 120 to 239 and y 20 to 49.
  QTest::mouseMove(Window(), QPoint(150, 30));
  QCOMPARE(tab.CurrentState(), PictureButton::State::Over);
  QCOMPARE(tab.ShownPicture(), normal);
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(150, 30));
  QCOMPARE(tab.CurrentState(), PictureButton::State::Pressed);
  QCOMPARE(tab.ShownPicture(), normal);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(150, 30));
}

// While disabled, the Disabled picture is shown, a press leaves the state Normal, and no release
// fires the handler.
void PictureButtonTest::disabledButtonNeverFires() {
  button_->SetPicture(PictureButton::Slot::Disabled, MinimizeNormalPicture());
  button_->setEnabled(false);
  QCOMPARE(button_->ShownPicture(), PngToQImage(MinimizeNormalPicture()));
  QTest::mouseMove(Window(), kInside);
  QTest::mousePress(Window(), Qt::LeftButton, {}, kInside);
  QCOMPARE(button_->CurrentState(), PictureButton::State::Normal);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, kInside);
  QCOMPARE(clicks_, 0);
}

}  // namespace board

QTEST_MAIN(board::PictureButtonTest)
#include "picture_button_test.moc"
