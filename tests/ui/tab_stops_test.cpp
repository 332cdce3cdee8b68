// Where Tab and Shift+Tab take the focus: along the form's order, round from
// the end to the start, over the stops that are hidden or disabled, and from
// a control outside the order to the first (or last) stop that can take it.

#include "ui/tab_stops.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "ui/form.h"

namespace board {
namespace {

using Id = ControlId;

struct Case {
  const char* what;
  std::optional<Id> current;
  bool forward;
  std::set<Id> unavailable;
  std::optional<Id> expected;
};

// The usage page's stops and the log box, as the form orders them.
const std::vector<Id> kOrder = {Id::编辑框9, Id::编辑框2, Id::编辑框4,
                                Id::编辑框6, Id::编辑框8};

TEST(NextTabStop, FollowsTheOrderRoundAndSkipsWhatCannotTakeTheFocus) {
  const Case cases[] = {
      {"forward", Id::编辑框9, true, {}, Id::编辑框2},
      {"backward", Id::编辑框4, false, {}, Id::编辑框2},
      {"forward from the last goes round", Id::编辑框8, true, {}, Id::编辑框9},
      {"backward from the first goes round",
       Id::编辑框9,
       false,
       {},
       Id::编辑框8},
      {"the log page hidden", Id::编辑框6, true, {Id::编辑框8}, Id::编辑框9},
      {"the usage page hidden",
       Id::编辑框9,
       true,
       {Id::编辑框2, Id::编辑框4, Id::编辑框6},
       Id::编辑框8},
      {"backward over the hidden usage page",
       Id::编辑框8,
       false,
       {Id::编辑框2, Id::编辑框4, Id::编辑框6},
       Id::编辑框9},
      {"from the push button", Id::超级按钮1, true, {}, Id::编辑框9},
      {"backward from the push button", Id::超级按钮1, false, {}, Id::编辑框8},
      {"from nowhere", std::nullopt, true, {Id::编辑框9}, Id::编辑框2},
      {"the only stop stays",
       Id::编辑框9,
       true,
       {Id::编辑框2, Id::编辑框4, Id::编辑框6, Id::编辑框8},
       Id::编辑框9},
      {"none can take it",
       Id::编辑框9,
       true,
       {Id::编辑框9, Id::编辑框2, Id::编辑框4, Id::编辑框6, Id::编辑框8},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const auto available = [&c](Id id) { return !c.unavailable.contains(id); };
    EXPECT_EQ(NextTabStop(kOrder, c.current, c.forward, available), c.expected)
        << c.what;
  }
}

TEST(NextTabStop, AnEmptyOrderHasNoStop) {
  EXPECT_EQ(NextTabStop({}, Id::编辑框9, true, [](Id) { return true; }),
            std::nullopt);
}

TEST(NextTabStop, TheFormsOrderVisitsEveryStopOnceARound) {
  const Form& form = MainForm();
  std::optional<Id> at = form.tabOrder.front();
  std::vector<Id> visited;
  for (std::size_t step = 0; step < form.tabOrder.size(); ++step) {
    at = NextTabStop(form.tabOrder, at, true, [](Id) { return true; });
    ASSERT_TRUE(at.has_value());
    visited.push_back(*at);
  }
  EXPECT_EQ(visited.back(), form.tabOrder.front());
  EXPECT_EQ(std::set<Id>(visited.begin(), visited.end()).size(),
            form.tabOrder.size());
}

}  // namespace
}  // namespace board
