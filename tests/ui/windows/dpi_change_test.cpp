// The window moved to a monitor of another DPI (WM_DPICHANGED, which Windows
// 10 sends to a program aware of each monitor's DPI): it takes the rectangle
// suggested, and every control its place, size, font and hit area at the new
// scale; back at 96 DPI all is as the form has it again.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_directory.h"
#include "ui/display_scale.h"
#include "ui/form.h"
#include "ui/windows/main_window.h"

namespace board {
namespace {

using Id = ControlId;

class WindowsDpiChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Build());
    window_.SetCurrentPage(Id::选择夹1, 0);
    window_.ShowCentred();
  }

  HWND Of(Id id) const { return window_.ControlHwnd(id); }

  // Moves the window as the system does when its monitor's DPI is dpi.
  void ChangeDpi(int dpi, RECT suggested) {
    ::SendMessageW(window_.NativeHandle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
  }

  // Every control with a window at the form's place, size and font height
  // for scale.
  void ExpectLaidOutFor(const DisplayScale& scale) {
    for (const FormControl& control : form_.controls) {
      HWND hwnd = Of(control.id);
      if (hwnd == nullptr || control.id == Id::MainWindow) continue;
      RECT rect;
      ::GetWindowRect(hwnd, &rect);
      ::MapWindowPoints(nullptr, ::GetParent(hwnd),
                        reinterpret_cast<POINT*>(&rect), 2);
      const Rect expected = scale.Of(control.rect);
      EXPECT_EQ(rect.left, expected.left) << control.name;
      EXPECT_EQ(rect.top, expected.top) << control.name;
      EXPECT_EQ(rect.right - rect.left, expected.width) << control.name;
      EXPECT_EQ(rect.bottom - rect.top, expected.height) << control.name;
      if (control.font.family == nullptr) continue;
      LOGFONTW font = {};
      ASSERT_NE(::GetObjectW(reinterpret_cast<HFONT>(
                                 ::SendMessageW(hwnd, WM_GETFONT, 0, 0)),
                             sizeof font, &font),
                0)
          << control.name;
      EXPECT_EQ(font.lfHeight, -scale.Of(control.font.height)) << control.name;
    }
  }

  const Form& form_ = MainForm();
  testing::ScratchDirectory scratch_;
  MainWindow window_{MessageStore(scratch_.Inside())};
};

TEST_F(WindowsDpiChangeTest, TakesTheSuggestedRectangleAndScalesEveryControl) {
  ChangeDpi(144, {100, 50, 640, 830});
  RECT frame;
  ::GetWindowRect(window_.NativeHandle(), &frame);
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 50);
  EXPECT_EQ(frame.right - frame.left, 540);
  EXPECT_EQ(frame.bottom - frame.top, 780);
  ExpectLaidOutFor(DisplayScale(144));

  ChangeDpi(96, {100, 50, 460, 570});
  ExpectLaidOutFor(DisplayScale(96));
}

// A release at a place the header covers only at 144 DPI clicks it there.
TEST_F(WindowsDpiChangeTest, AHeaderAnswersOverItsScaledArea) {
  ChangeDpi(144, {0, 0, 540, 780});
  const Rect header = DisplayScale(144).Of(form_.Control(Id::图形按钮2).rect);
  const LPARAM corner = MAKELPARAM(header.width - 2, header.height - 2);
  ::SendMessageW(Of(Id::图形按钮2), WM_LBUTTONDOWN, MK_LBUTTON, corner);
  ::SendMessageW(Of(Id::图形按钮2), WM_LBUTTONUP, 0, corner);
  EXPECT_TRUE(::IsWindowVisible(Of(Id::编辑框8)));
}

}  // namespace
}  // namespace board
