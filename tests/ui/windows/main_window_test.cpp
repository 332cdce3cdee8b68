// The window as built on Windows' own controls: every control at its place
// in its parent and in its parent's stacking, the start state and the page
// switch, clicks as the picture buttons judge them, the keyboard rule, and a
// real request's line in the log.

#include "ui/windows/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/message_server.h"
#include "tests/net/loopback.h"
#include "tests/support/scratch_directory.h"
#include "ui/form.h"
#include "ui/log_box_limits.h"
#include "ui/windows/wide_text.h"

namespace board {
namespace {

using Id = ControlId;

// Delivers the window's messages, and lets the server handle what is ready,
// until done() holds or five seconds have passed; returns done().
bool PumpUntil(MainWindow& window, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (MessageServer* server = window.LiveServer()) server->HandleReadiness();
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (window.PreHandle(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(5);
  }
  return done();
}

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// What a hook saw of the window it watches as the window was hidden.
struct HidingWatch {
  MainWindow* window = nullptr;
  bool hidden = false;
  bool servingWhenHidden = false;
};
HidingWatch g_hiding;

LRESULT CALLBACK WatchHiding(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && g_hiding.window != nullptr &&
      call->hwnd == g_hiding.window->NativeHandle() &&
      call->message == WM_WINDOWPOSCHANGING &&
      (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags &
       SWP_HIDEWINDOW) != 0) {
    g_hiding.hidden = true;
    g_hiding.servingWhenHidden |= g_hiding.window->LiveServer() != nullptr;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class WindowsMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Build());
    window_.SetCurrentPage(Id::选择夹1, 0);
    window_.ShowCentred();
  }

  HWND Of(Id id) const { return window_.ControlHwnd(id); }
  bool Shown(Id id) const { return ::IsWindowVisible(Of(id)) != 0; }
  // A press and a release of the left button at x, y of the control.
  void Press(Id id, int x, int y) {
    ::SendMessageW(Of(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  }
  void Release(Id id, int x, int y) {
    ::SendMessageW(Of(id), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  bool PreHandleKey(HWND target, WPARAM key) {
    MSG message = {};
    message.hwnd = target;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return window_.PreHandle(message);
  }

  const Form& form_ = MainForm();
  testing::ScratchDirectory scratch_;
  MainWindow window_{MessageStore(scratch_.Inside())};
};

// Pages have no window of their own: what lies on a page lies on the page
// container, which the page covers from its corner.
HWND ParentWindowOf(const Form& form, const MainWindow& window, Id parent) {
  if (parent != Id::MainWindow &&
      form.Control(parent).kind == ControlKind::Page) {
    parent = form.Control(parent).parent;
  }
  return window.ControlHwnd(parent);
}

TEST_F(WindowsMainWindowTest, EveryControlSitsAtItsPlaceInItsParent) {
  for (const FormControl& control : form_.controls) {
    if (control.kind == ControlKind::Server ||
        control.kind == ControlKind::Page) {
      continue;
    }
    HWND hwnd = Of(control.id);
    ASSERT_NE(hwnd, nullptr) << control.name;
    EXPECT_EQ(::GetParent(hwnd), ParentWindowOf(form_, window_, control.parent))
        << control.name;
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd),
                      reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, control.rect.left) << control.name;
    EXPECT_EQ(rect.top, control.rect.top) << control.name;
    EXPECT_EQ(rect.right - rect.left, control.rect.width) << control.name;
    EXPECT_EQ(rect.bottom - rect.top, control.rect.height) << control.name;
    EXPECT_EQ(::IsWindowEnabled(hwnd) != 0, control.enabled) << control.name;
  }
}

// Among siblings the first listed lies on top, as the system stacks them
// from the top down.
TEST_F(WindowsMainWindowTest, SiblingsAreStackedInTheOrderOfTheForm) {
  for (const Id parent : {Id::MainWindow, Id::图片框1, Id::选择夹1}) {
    std::vector<HWND> listed;
    for (const FormControl& control : form_.controls) {
      if (Of(control.id) != nullptr &&
          ::GetParent(Of(control.id)) == Of(parent)) {
        listed.push_back(Of(control.id));
      }
    }
    std::vector<HWND> stacked;
    for (HWND child = ::GetWindow(Of(parent), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      stacked.push_back(child);
    }
    EXPECT_EQ(stacked, listed)
        << form_.Control(parent == Id::MainWindow ? Id::图片框1 : parent).name;
  }
}

// The named fonts as asked for: family, character height (a negative cell
// height) and weight; the others are the system's message font.
TEST_F(WindowsMainWindowTest, EveryControlWithTextHasTheFontOfTheForm) {
  for (const FormControl& control : form_.controls) {
    if (control.font.family == nullptr) continue;
    auto* font = reinterpret_cast<HFONT>(
        ::SendMessageW(Of(control.id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << control.name;
    LOGFONTW asked = {};
    ASSERT_NE(::GetObjectW(font, sizeof asked, &asked), 0) << control.name;
    EXPECT_EQ(std::wstring(asked.lfFaceName), WideFromText(control.font.family))
        << control.name;
    EXPECT_EQ(asked.lfHeight, -control.font.height) << control.name;
    EXPECT_EQ(asked.lfWeight, control.font.weight) << control.name;
  }
}

TEST_F(WindowsMainWindowTest, StartsFramelessCentredOnTheUsagePage) {
  HWND hwnd = window_.NativeHandle();
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), nullptr);
  RECT client;
  ::GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 360);
  EXPECT_EQ(client.bottom, 520);
  RECT frame;
  ::GetWindowRect(hwnd, &frame);
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - 360) / 2);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - 520) / 2);
  EXPECT_EQ(WindowText(hwnd), WideFromText(form_.title));
  EXPECT_NE(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_TRUE(Shown(Id::编辑框2));
  EXPECT_FALSE(Shown(Id::编辑框8));
  EXPECT_EQ(window_.ReadText(Id::编辑框9), Text("9988"));
  EXPECT_EQ(WindowText(Of(Id::编辑框6)), L"http://服务器IP:端口/chaxun");
}

TEST_F(WindowsMainWindowTest, SetCurrentPageClampsToThePagesThatExist) {
  const struct {
    int index;
    bool logShown;
  } cases[] = {{1, true}, {0, false}, {5, true}, {-1, false}};
  for (const auto& c : cases) {
    window_.SetCurrentPage(Id::选择夹1, c.index);
    EXPECT_EQ(Shown(Id::编辑框8), c.logShown) << c.index;
    for (const Id usage : {Id::编辑框2, Id::标签1, Id::图片框A, Id::编辑框1}) {
      EXPECT_EQ(Shown(usage), !c.logShown) << c.index;
    }
  }
}

TEST_F(WindowsMainWindowTest, AHeaderClicksOnAReleaseOverIt) {
  Press(Id::图形按钮2, 10, 10);
  EXPECT_FALSE(Shown(Id::编辑框8)) << "a press alone clicks nothing";
  Release(Id::图形按钮2, 10, 10);
  EXPECT_TRUE(Shown(Id::编辑框8));

  Press(Id::图形按钮1, 10, 10);
  ::SendMessageW(Of(Id::图形按钮1), WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(200, 10));
  Release(Id::图形按钮1, 200, 10);
  EXPECT_TRUE(Shown(Id::编辑框8)) << "released outside";

  Press(Id::图形按钮1, 10, 10);
  Release(Id::图形按钮1, 119, 29);
  EXPECT_FALSE(Shown(Id::编辑框8));
  EXPECT_TRUE(Shown(Id::编辑框2));
}

TEST_F(WindowsMainWindowTest, TabGoesAlongTheShownStopsOnly) {
  ::SetFocus(Of(Id::编辑框9));
  ASSERT_EQ(::GetFocus(), Of(Id::编辑框9));
  EXPECT_TRUE(PreHandleKey(Of(Id::编辑框9), VK_TAB));
  EXPECT_EQ(::GetFocus(), Of(Id::编辑框2));
  window_.SetCurrentPage(Id::选择夹1, 1);
  ::SetFocus(Of(Id::编辑框9));
  EXPECT_TRUE(PreHandleKey(Of(Id::编辑框9), VK_TAB));
  EXPECT_EQ(::GetFocus(), Of(Id::编辑框8));
  EXPECT_TRUE(PreHandleKey(Of(Id::编辑框8), VK_TAB));
  EXPECT_EQ(::GetFocus(), Of(Id::编辑框9));
}

TEST_F(WindowsMainWindowTest, EnterIsLeftToTheControl) {
  EXPECT_FALSE(PreHandleKey(Of(Id::编辑框8), VK_RETURN));
}

TEST_F(WindowsMainWindowTest, EscapeInTheLogBoxDestroysTheWindowAndServer) {
  window_.SetCurrentPage(Id::选择夹1, 1);
  HWND hwnd = window_.NativeHandle();
  EXPECT_TRUE(PreHandleKey(Of(Id::编辑框8), VK_ESCAPE));
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(window_.LiveServer(), nullptr);
}

// Hiding a window may take a while (under Wine with no window manager, two
// seconds); the port must not stay taken, and clients unanswered, meanwhile.
TEST_F(WindowsMainWindowTest, ACloseRequestStopsServingBeforeTheWindowHides) {
  g_hiding = {&window_};
  HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &WatchHiding, nullptr,
                                   ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ::SendMessageW(window_.NativeHandle(), WM_CLOSE, 0, 0);
  ::UnhookWindowsHookEx(hook);
  EXPECT_TRUE(g_hiding.hidden);
  EXPECT_FALSE(g_hiding.servingWhenHidden);
  g_hiding = {};
}

TEST_F(WindowsMainWindowTest, ARequestLeavesItsLineInTheLog) {
  window_.SetCurrentPage(Id::选择夹1, 1);
  ASSERT_TRUE(window_.LiveServer()->IsListening());
  Socket client = testing::Connect(MessageServer::kDefaultPort);
  ASSERT_TRUE(client.IsValid());
  testing::Write(client, "GET /chaxun HTTP/1.1\r\n\r\n");
  const Text prefix = testing::AddressOf(client);
  ASSERT_TRUE(PumpUntil(
      window_, [this] { return ::GetWindowTextLengthW(Of(Id::编辑框8)) > 0; }));
  const Text log = TextFromWide(WindowText(Of(Id::编辑框8)));
  EXPECT_EQ(log.View().substr(0, prefix.View().size()), prefix.View());
  EXPECT_EQ(log.View().substr(log.View().size() - 2), "\r\n");
}

// Lines that come while the usage page is up are kept for the log page:
// the newest of them, as many as the box keeps, in their order, with the
// caret after the last.
TEST_F(WindowsMainWindowTest, LinesLoggedWhileHiddenShowWithTheLogPage) {
  constexpr int kLogged = log_box::kMaxLines + log_box::kTrimBatch + 10;
  for (int line = 1; line <= kLogged; ++line) {
    window_.AppendText(Id::编辑框8, Text(std::to_string(line) + "\r\n"));
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  PumpUntil(window_, [&] { return std::chrono::steady_clock::now() >= end; });
  window_.SetCurrentPage(Id::选择夹1, 1);
  const std::wstring log = WindowText(Of(Id::编辑框8));
  const long long lines = std::count(log.begin(), log.end(), L'\n');
  EXPECT_GE(lines, log_box::kMaxLines);
  EXPECT_LE(lines, log_box::kMaxLines + log_box::kTrimBatch);
  std::wstring expected;
  for (long long line = kLogged - lines + 1; line <= kLogged; ++line) {
    expected += std::to_wstring(line) + L"\r\n";
  }
  EXPECT_TRUE(log == expected) << "the log is not the newest lines in order";
  DWORD caret = 0;
  ::SendMessageW(Of(Id::编辑框8), EM_GETSEL, 0,
                 reinterpret_cast<LPARAM>(&caret));
  EXPECT_EQ(caret, log.size());
}

}  // namespace
}  // namespace board
