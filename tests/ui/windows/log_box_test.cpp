// The log box's budget on the system's edit control: the text that comes
// while the box is hidden and the text the box holds share one budget, and
// what the user typed or pasted counts as what was appended. Whatever comes,
// the box shows the newest lines in order, as many whole ones as fit, with
// the caret after the last.

#include "ui/windows/log_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/text.h"
#include "ui/control_id.h"
#include "ui/form.h"
#include "ui/log_box_limits.h"
#include "ui/windows/control_window.h"
#include "ui/windows/edit_box.h"

namespace board {
namespace {

// The box's own budget of lines, and a small one of characters: the edit
// control under Wine takes seconds for every change to megabytes of text,
// and the accounting is the same at any size.
constexpr long long kKeep = 64 * 1024;
constexpr long long kBatch = 4 * 1024;
const LogBudget kBudget{{log_box::kMaxLines, kKeep},
                        {log_box::kTrimBatch, kBatch}};

class Holder : public ControlWindow {
 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    return Default(message, wParam, lParam);
  }
};

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Numbered lines "<n> xxx…\r\n" of length characters each, or (length 0) of
// lengths from 4 to 2,000 by turns.
std::string Line(int n, int length) {
  std::string line = std::to_string(n) + " ";
  const int wanted = length > 0 ? length : 4 + (n * 7919) % 1997;
  const int pad = wanted - static_cast<int>(line.size()) - 2;
  line.append(static_cast<std::size_t>(std::max(0, pad)), 'x');
  return line + "\r\n";
}

class WindowsLogBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(holder_.Create(nullptr, L"log box test", WS_POPUP | WS_VISIBLE,
                               0, {0, 0, 360, 240}, 0));
    edit_ = CreateEditBox(MainForm().Control(ControlId::编辑框8),
                          holder_.Hwnd(), 1);
    ASSERT_NE(edit_, nullptr);
    box_ = std::make_unique<LogBox>(edit_, holder_.Hwnd(), 1, kBudget);
  }
  void TearDown() override {
    box_.reset();
    ::DestroyWindow(holder_.Hwnd());
  }

  // Appends numbered lines until chars more characters came; all that was
  // appended is kept in appended_.
  void AppendLines(int length, long long chars) {
    for (long long done = 0; done < chars;) {
      const std::string line = Line(next_++, length);
      box_->AppendText(Text(line.c_str()));
      appended_.append(line.begin(), line.end());
      done += static_cast<long long>(line.size());
    }
  }

  // The box shows the newest of all, in order, as many whole lines as fit
  // within the budget and its batch, and the caret is after the last.
  void ExpectNewestOf(const std::wstring& all) {
    const std::wstring shown = WindowText(edit_);
    ASSERT_LE(static_cast<long long>(shown.size()), kKeep + kBatch);
    ASSERT_TRUE(all.ends_with(shown)) << "not the newest text in order";
    const std::size_t cut = all.size() - shown.size();
    if (cut > 0) {
      EXPECT_EQ(all[cut - 1], L'\n');
      // The line before the cut would not have fitted.
      const std::size_t oneMore = all.rfind(L'\n', cut - 2) + 1;
      EXPECT_GT(static_cast<long long>(all.size() - oneMore), kKeep);
    }
    DWORD caret = 0;
    ::SendMessageW(edit_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret, shown.size());
  }

  Holder holder_;
  HWND edit_ = nullptr;
  std::unique_ptr<LogBox> box_;
  std::wstring appended_;  // the lines are ASCII: the same as wide text
  int next_ = 0;
};

struct HiddenCase {
  const char* what;
  long long heldBefore;  // characters in the box when it is hidden
  int length;            // of each line; 0: many lengths
  long long gathered;    // characters that come while it is hidden
};

TEST_F(WindowsLogBoxTest, TextGatheredWhileHiddenSharesTheBudget) {
  const HiddenCase cases[] = {
      {"an empty box, two budgets of kibibyte lines", 0, 1024, 2 * kKeep},
      {"a box half full, lines of many lengths", kKeep / 2, 0, kKeep},
      {"lines longer than the whole budget", 0, static_cast<int>(2 * kKeep),
       4 * kKeep},
      {"a full box, a little more than a batch", kKeep, 300, kBatch * 3 / 2},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    appended_.clear();
    AppendLines(c.length, c.heldBefore);
    box_->Flush();
    ::ShowWindow(edit_, SW_HIDE);
    long long mostHeld = 0;
    const long long step = c.gathered / 8;
    for (long long done = 0; done < c.gathered; done += step) {
      AppendLines(c.length, step);
      mostHeld = std::max<long long>(mostHeld, ::GetWindowTextLengthW(edit_));
    }
    // Hidden, the box was never updated, only cut.
    EXPECT_LE(mostHeld, std::max(c.heldBefore, kKeep + kBatch));
    ::ShowWindow(edit_, SW_SHOW);
    box_->Flush();
    ExpectNewestOf(appended_);
  }
}

TEST_F(WindowsLogBoxTest, TheUsersOwnEditsCountAsAppends) {
  AppendLines(700, kKeep + kBatch - 2000);
  box_->Flush();
  ASSERT_EQ(WindowText(edit_), appended_);
  // The user pastes a few thousand lines at the start.
  std::wstring pasted;
  for (int i = 0; i < 2000; ++i)
    pasted += L"pasted " + std::to_wstring(i) + L"\r\n";
  ::SendMessageW(edit_, EM_SETSEL, 0, 0);
  ::SendMessageW(edit_, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(pasted.c_str()));
  AppendLines(700, kBatch / 2);
  box_->Flush();
  ExpectNewestOf(pasted + appended_);
  EXPECT_EQ(WindowText(edit_).find(L"pasted"), std::wstring::npos);
}

}  // namespace
}  // namespace board
