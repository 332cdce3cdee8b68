// The picture button's rules as sequences of mouse events: the state it
// paints, whether it holds the capture, and how often it clicks. A click is a
// left release over the enabled button, and the capture is held while the
// pointer is over the button or a press on it is held.

#include "ui/picture_button_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace board {
namespace {

using State = PictureButtonStates::State;
using Slot = PictureButtonStates::Slot;
using Reaction = PictureButtonStates::Reaction;

// The five kinds of event a sequence can hold; Apply sends each kind to one method of
// PictureButtonStates.
enum class Kind { Move, Leave, Press, Release, Enable };

// One mouse or enabling event. Only the fields marked beside each member are read for its kind,
// and the others stay false.
struct Event {
  Kind kind;
  bool inside = false;    // Move, Press, Release
  bool leftHeld = false;  // Move
  bool enabled = false;   // Enable
};

// Fields in order are kind, inside, leftHeld and enabled. A Drag is a move with the left button
// held, which is how a held press follows the pointer out and back.
constexpr Event MoveIn{Kind::Move, true, false};
constexpr Event MoveOut{Kind::Move, false, false};
constexpr Event DragIn{Kind::Move, true, true};
constexpr Event DragOut{Kind::Move, false, true};
// Leave calls MouseLeft. The case CaptureTakenAwayEndsPress uses it for losing the capture in the
// middle of a press.
constexpr Event Leave{Kind::Leave};
constexpr Event PressIn{Kind::Press, true};
constexpr Event PressOut{Kind::Press, false};
constexpr Event ReleaseIn{Kind::Release, true};
constexpr Event ReleaseOut{Kind::Release, false};
// inside and leftHeld are written out only so that the fourth field, enabled, can be reached in
// order.
constexpr Event Disable{Kind::Enable, false, false, false};
constexpr Event Enable{Kind::Enable, false, false, true};

// Feeds one event to a fresh or running button and returns its Reaction, whose click and repaint
// the tests read.
Reaction Apply(PictureButtonStates& button, const Event& event) {
  switch (event.kind) {
    case Kind::Move:
      return button.MouseMoved(event.inside, event.leftHeld);
    case Kind::Leave:
      return button.MouseLeft();
    case Kind::Press:
      return button.LeftPressed(event.inside);
    case Kind::Release:
      return button.LeftReleased(event.inside);
    case Kind::Enable:
      return button.EnabledChanged(event.enabled);
  }
  // Reached only for a value outside the five kinds, so that every path returns a Reaction.
  return {};
}

// Expected end state, capture and total clicks after a case's events are applied in order to a new
// button.
struct SequenceCase {
  const char* name;
  std::vector<Event> events;
  State state;
  bool captures;
  int clicks;
};

const SequenceCase kSequences[] = {
    {"HoverCaptures", {MoveIn}, State::Over, true, 0},
    {"LeavingWithoutPressReleases", {MoveIn, MoveOut}, State::Normal, false, 0},
    {"PressInsideCaptures", {MoveIn, PressIn}, State::Pressed, true, 0},
    {"ReleaseInsideClicksOnce",
     {MoveIn, PressIn, ReleaseIn},
     State::Normal,
     false,
     1},
    {"LeavingWhilePressedKeepsCapture",
     {PressIn, DragOut},
     State::Normal,
     true,
     0},
    {"ReleaseOutsideFiresNothing",
     {PressIn, DragOut, ReleaseOut},
     State::Normal,
     false,
     0},
    {"BackInsideWhilePressedIsPressed",
     {PressIn, DragOut, DragIn},
     State::Pressed,
     true,
     0},
    {"OutAndBackInThenReleaseClicks",
     {PressIn, DragOut, DragIn, ReleaseIn},
     State::Normal,
     false,
     1},
    {"PressOutsideDoesNothing", {PressOut}, State::Normal, false, 0},
    {"HoverAfterClickCapturesAgain",
     {PressIn, ReleaseIn, MoveIn},
     State::Over,
     true,
     1},
    {"TwoClicks",
     {PressIn, ReleaseIn, PressIn, ReleaseIn},
     State::Normal,
     false,
     2},
    {"CaptureTakenAwayEndsPress", {PressIn, Leave}, State::Normal, false, 0},
    {"DisabledIgnoresHoverAndPress",
     {Disable, MoveIn, PressIn, ReleaseIn},
     State::Normal,
     false,
     0},
    {"DisablingWhilePressedDropsPressAndCapture",
     {PressIn, Disable},
     State::Normal,
     false,
     0},
    {"ReleaseAfterDisablingFiresNothing",
     {PressIn, Disable, ReleaseIn},
     State::Normal,
     false,
     0},
    {"EnabledAgainClicks",
     {Disable, Enable, PressIn, ReleaseIn},
     State::Normal,
     false,
     1},
};

class PictureButtonSequence : public ::testing::TestWithParam<SequenceCase> {};

// Each case starts from a default-built button, so its first event meets the initial state, which
// the empty Normal slot case shows to be Normal.
TEST_P(PictureButtonSequence, EndsInItsStateCaptureAndClicks) {
  const SequenceCase& c = GetParam();
  PictureButtonStates button;
  int clicks = 0;
  // A set click adds one, so TwoClicks sums to 2 across its two releases.
  for (const Event& event : c.events) clicks += Apply(button, event).click;
  EXPECT_EQ(button.Current(), c.state);
  EXPECT_EQ(button.Captures(), c.captures);
  EXPECT_EQ(clicks, c.clicks);
}

// A repaint is asked for exactly when the painted state changes, and always
// when the button is enabled or disabled (its picture may change with that).
TEST_P(PictureButtonSequence, RepaintsWhenWhatIsPaintedMayChange) {
  PictureButtonStates button;
  for (const Event& event : GetParam().events) {
    // Read before the event so the comparison sees only what this one event changed.
    const State before = button.Current();
    const Reaction reaction = Apply(button, event);
    const bool expected =
        event.kind == Kind::Enable || button.Current() != before;
    EXPECT_EQ(reaction.repaint, expected);
  }
}

// Each case's name becomes its test name, so the names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, PictureButtonSequence,
                         ::testing::ValuesIn(kSequences), [](const auto& info) {
                           return std::string(info.param.name);
                         });

// filled marks which of the button's pictures are loaded. shown is the slot expected to be painted
// after the events.
struct SlotCase {
  const char* name;
  std::vector<Event> events;
  std::array<bool, PictureButtonStates::kSlotCount> filled;
  Slot shown;
};

// Only the first slot is filled in kNormalOnly, and the cases using it expect Slot::Normal, so the
// first entry is the normal picture.
constexpr std::array<bool, 4> kAllSlots = {true, true, true, true};
constexpr std::array<bool, 4> kNormalOnly = {true, false, false, false};

const SlotCase kSlots[] = {
    {"Normal", {}, kAllSlots, Slot::Normal},
    {"Over", {MoveIn}, kAllSlots, Slot::Over},
    {"Pressed", {MoveIn, PressIn}, kAllSlots, Slot::Pressed},
    {"Disabled", {Disable}, kAllSlots, Slot::Disabled},
    {"OverWithoutItsPicture", {MoveIn}, kNormalOnly, Slot::Normal},
    {"PressedWithoutItsPicture", {PressIn}, kNormalOnly, Slot::Normal},
    {"DisabledWithoutItsPicture", {Disable}, kNormalOnly, Slot::Normal},
    {"EnabledAgain", {Disable, Enable}, kAllSlots, Slot::Normal},
};

class PictureButtonSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(PictureButtonSlot, ShowsThePictureOfItsStateOrTheNormalOne) {
  const SlotCase& c = GetParam();
  PictureButtonStates button;
  // Reactions are dropped here, because only the state reached decides the slot.
  for (const Event& event : c.events) Apply(button, event);
  EXPECT_EQ(button.ShownSlot(c.filled), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureButtonSlot, ::testing::ValuesIn(kSlots),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace board
