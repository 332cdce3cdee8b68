// The window's form against the rules that its rows must keep together: where
// controls may sit, which of them overlap and which lies above, the Tab stops,
// the bindings of the five commands, and an order of creation that puts parents
// first.

#include "ui/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ui/window_commands.h"

namespace board {
namespace {

const Form& TheForm() { return MainForm(); }

Size AreaOf(ControlId id) {
  if (id == ControlId::MainWindow) return TheForm().size;
  const Rect& rect = TheForm().Control(id).rect;
  return {rect.width, rect.height};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width &&
         a.top < b.top + b.height && b.top < a.top + a.height;
}

bool HasSurface(const FormControl& control) {
  return control.kind != ControlKind::Server &&
         control.kind != ControlKind::Page;
}

TEST(Form, EveryIdHasOneRowAndEveryNameOneControl) {
  std::set<ControlId> ids;
  std::set<std::string> names;
  for (const FormControl& control : TheForm().controls) {
    EXPECT_TRUE(ids.insert(control.id).second) << control.name;
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kControlIdCount - 1));
  EXPECT_FALSE(ids.contains(ControlId::MainWindow));
}

// Pages sit in page containers and nothing else does; the rest sit on the
// window, a picture box or a page.
TEST(Form, ParentsCanHoldTheirChildren) {
  for (const FormControl& control : TheForm().controls) {
    const ControlKind parent = control.parent == ControlId::MainWindow
                                   ? ControlKind::PictureBox
                                   : TheForm().Control(control.parent).kind;
    if (control.kind == ControlKind::Page) {
      EXPECT_EQ(parent, ControlKind::PageContainer) << control.name;
    } else {
      EXPECT_TRUE(parent == ControlKind::PictureBox ||
                  parent == ControlKind::Page)
          << control.name;
    }
  }
}

TEST(Form, EveryControlLiesInsideItsParent) {
  for (const FormControl& control : TheForm().controls) {
    const Size area = AreaOf(control.parent);
    const Rect& rect = control.rect;
    EXPECT_GE(rect.left, 0) << control.name;
    EXPECT_GE(rect.top, 0) << control.name;
    EXPECT_GT(rect.width, 0) << control.name;
    EXPECT_GT(rect.height, 0) << control.name;
    EXPECT_LE(rect.left + rect.width, area.width) << control.name;
    EXPECT_LE(rect.top + rect.height, area.height) << control.name;
  }
}

// The only overlaps the window has, upper control first: the port box
// over the foot of the page container, the log header over the last column of
// the usage header, and 关闭, a child of the window, over the background.
TEST(Form, SiblingsOverlapOnlyWhereTheUpperIsListedFirst) {
  const std::set<std::pair<ControlId, ControlId>> expected = {
      {ControlId::编辑框9, ControlId::选择夹1},
      {ControlId::图形按钮2, ControlId::图形按钮1},
      {ControlId::关闭, ControlId::图片框1}};
  std::set<std::pair<ControlId, ControlId>> found;
  const auto controls = TheForm().controls;
  for (std::size_t upper = 0; upper < controls.size(); ++upper) {
    for (std::size_t lower = upper + 1; lower < controls.size(); ++lower) {
      const FormControl& a = controls[upper];
      const FormControl& b = controls[lower];
      if (a.parent == b.parent && HasSurface(a) && HasSurface(b) &&
          Overlap(a.rect, b.rect)) {
        found.insert({a.id, b.id});
      }
    }
  }
  EXPECT_EQ(found, expected);
}

// Tab visits every edit box that can take the focus, each once.
TEST(Form, TabStopsAreTheEnabledEditBoxes) {
  std::multiset<ControlId> editable;
  for (const FormControl& control : TheForm().controls) {
    const bool edit = control.kind == ControlKind::OneLineEdit ||
                      control.kind == ControlKind::MultiLineEdit;
    if (edit && control.enabled) editable.insert(control.id);
  }
  const std::multiset<ControlId> stops(TheForm().tabOrder.begin(),
                                       TheForm().tabOrder.end());
  EXPECT_EQ(stops, editable);
}

TEST(Form, EachCommandIsBoundToOneButton) {
  std::map<Command, int> bindings;
  for (const FormControl& control : TheForm().controls) {
    if (control.click == nullptr) continue;
    ++bindings[control.click];
    EXPECT_TRUE(control.kind == ControlKind::PictureButton ||
                control.kind == ControlKind::PushButton)
        << control.name;
  }
  const std::map<Command, int> once = {
      {&OnCloseClicked, 1},       {&OnMinimizeClicked, 1},
      {&OnStartServerClicked, 1}, {&OnApiTabClicked, 1},
      {&OnLogTabClicked, 1},
  };
  EXPECT_EQ(bindings, once);
}

TEST(Form, ParentsFirstPutsEveryParentBeforeItsChildren) {
  const std::vector<ControlId> order = TheForm().ParentsFirst();
  ASSERT_EQ(order.size(), TheForm().controls.size());
  const auto position = [&order](ControlId id) {
    return std::find(order.begin(), order.end(), id) - order.begin();
  };
  for (const FormControl& control : TheForm().controls) {
    if (control.parent != ControlId::MainWindow) {
      EXPECT_LT(position(control.parent), position(control.id)) << control.name;
    }
  }
  // The pages' indexes are their order of creation.
  EXPECT_LT(position(ControlId::ApiPage), position(ControlId::LogPage));
}

}  // namespace
}  // namespace board
