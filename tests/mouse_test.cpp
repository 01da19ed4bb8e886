// The mouse driver and the program's mouse conventions.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "screen/pointer.h"

namespace {

// The pointer's cell in the current window, from the driver's position.
int PointerColumn() { return PointerPixels().x / 8 + 1 - (CurrentWindow().left - 1); }
int PointerRow() { return PointerPixels().y / 8 + 1 - (CurrentWindow().top - 1); }
bool PointerShown() { return CurrentDisplay().pointerShown; }

TEST(Mouse, PixelToCellTakesTheCeiling) {
  struct Case { int16_t pixel, cell; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{632, 79}})
    EXPECT_EQ(PixelToCell(c.pixel), c.cell) << c.pixel;
}

TEST(Mouse, PointerCellsAreWindowRelativeAndClickCellIsZeroBased) {
  Script script;
  script.Press(1, 1).Release(1, 1);
  RunScripted(script, [] {
    ASSERT_TRUE(ResetMouse());
    SetWindow(3, 2, 40, 10);
    while (!LeftButtonDown()) {
    }
    EXPECT_EQ(PointerColumn(), -1);
    EXPECT_EQ(PointerRow(), 0);
    EXPECT_EQ(PointerPixels().x, 0);
    Cell c = ClickCell();
    EXPECT_EQ(c.column, 0);
    EXPECT_EQ(c.row, 0);
  });
}

TEST(Mouse, AQuickClickIsSeenBeforeItsRelease) {
  Script script;
  script.Click(12, 7);
  bool sawDown = false;
  RunScripted(script, [&] {
    ResetMouse();
    for (int i = 0; i < 3; ++i) sawDown = sawDown || LeftButtonDown();
    EXPECT_FALSE(LeftButtonDown());
    EXPECT_EQ(PointerPixels().x, 8 * 11);
    EXPECT_EQ(PointerPixels().y, 8 * 6);
  });
  EXPECT_TRUE(sawDown);
}

TEST(Mouse, ButtonMaskFollowsEachButtonAndADrag) {
  Script script;
  script.Press(5, 5, 1).Move(6, 5).Move(7, 6).Release(7, 6, 1);
  std::vector<std::pair<uint16_t, int16_t>> seen;
  RunScripted(script, [&] {
    ResetMouse();
    while (ButtonMask() == 0) {
    }
    while (uint16_t m = ButtonMask()) seen.push_back({m, PointerColumn()});
  });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().first, 2);  // right button
  EXPECT_EQ(seen.back().second, 7);
}

TEST(Mouse, EventsThatArriveTogetherAreSeenOneByOne) {
  // Buttons, then the position in a second call: the position is the one of
  // the state the buttons came from, and every step of the drag is seen.
  Script script;
  script.Press(5, 5).Together().Move(9, 6).Together().Release(9, 6);
  std::vector<std::array<int, 3>> seen;
  RunScripted(script, [&] {
    ResetMouse();
    while (ButtonMask() == 0) {
    }
    do {
      seen.push_back({LeftButtonDown() ? 1 : 0, PointerColumn(), PointerRow()});
    } while (seen.back()[0] != 0);
  });
  // The first query saw the press; the next ones the move and the release.
  using S = std::array<int, 3>;
  EXPECT_EQ(seen, (std::vector<S>{S{1, 9, 6}, S{0, 9, 6}}));
}

TEST(Mouse, APressIsReadWhereItHappened) {
  Script script;
  script.Press(5, 5).Together().Move(9, 6).Together().Release(9, 6);
  RunScripted(script, [&] {
    ResetMouse();
    while (ButtonMask() == 0) {
    }
    EXPECT_EQ(PointerColumn(), 5);
    EXPECT_EQ(PointerRow(), 5);
    EXPECT_NE(ButtonMask(), 0);  // the move, button still held
    EXPECT_EQ(PointerColumn(), 9);
    EXPECT_EQ(ButtonMask(), 0);  // the release
  });
}

// ---- What the program did not read ------------------------------------------------

// Presses the program sees in the button queries that follow, whether the
// button is up after them, and where the pointer is. Kept up to date at each
// query: the run ends in one of them, once the script has nothing more.
struct Seen {
  int presses = 0;
  bool upAfter = false;
  int column = 0;
};
void QueryTwentyTimes(Seen& seen) {
  bool down = false;
  for (int i = 0; i < 20; ++i) {
    bool now = LeftButtonDown();
    if (now && !down) ++seen.presses;
    down = now;
    seen.upAfter = !down;
    seen.column = PointerColumn();
  }
}

TEST(Mouse, ClicksWhileTheProgramDoesNotReadTheMouseAreNotReplayedLater) {
  // As a DOS driver reports the state of the moment: the next screen that
  // reads the mouse must not act on a click made during a question, a wait
  // or name entry. The pointer is where the mouse went.
  struct Case {
    const char* what;
    Script script;
    std::function<void()> meanwhile;
    int presses;      // seen by the queries afterwards
    int column = 12;  // where the pointer is then
  };
  const Case cases[] = {
      {"a click while a key is awaited", Script().Click(12, 7).Key('n'), [] { ReadKey(); }, 0},
      {"two clicks while a key is awaited", Script().Click(12, 7).Click(30, 7).Key('n'),
       [] { ReadKey(); }, 0, 30},
      {"a click before a long wait", Script().Click(12, 7), [] {
         KeyWaiting();
         Delay(1500);
       }, 0},
      {"a click left unread for a second", Script().Click(12, 7).Wait(5000).Key('x'), [] {
         while (CurrentBackend()->Milliseconds() < 1000) KeyWaiting();
       }, 0},
      {"a click before a reset", Script().Click(12, 7), [] {
         KeyWaiting();
         ResetMouse();
       }, 0},
      // A loop that reads the mouse between short pauses sees the click.
      {"a click before a short pause", Script().Click(12, 7), [] {
         KeyWaiting();
         Delay(50);
       }, 1},
      {"a click while the mouse is read", Script().Click(12, 7), [] {}, 1},
  };
  for (const Case& c : cases) {
    Seen seen;
    RunScripted(c.script, [&] {
      ResetMouse();
      c.meanwhile();
      QueryTwentyTimes(seen);
    });
    EXPECT_EQ(seen.presses, c.presses) << c.what;
    EXPECT_TRUE(seen.upAfter) << c.what;
    EXPECT_EQ(seen.column, c.column) << c.what;
  }
}

TEST(Mouse, APressThatWasSeenIsNotUndoneByAWait) {
  // The press is taken; its release and a drag's moves arrive while the
  // program waits: the button is up afterwards and the pointer where the
  // mouse ended, never a button held for ever.
  struct Case {
    const char* what;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"a key", [] { ReadKey(); }},
      {"a long wait", [] { Delay(1500); }},
      {"a reset", [] { ResetMouse(); }},
  };
  for (const Case& c : cases) {
    bool pressSeen = false;
    Seen after;
    Script script;
    script.Press(5, 5).Together().Move(9, 6).Together().Release(9, 6).Key('k');
    RunScripted(script, [&] {
      ResetMouse();
      while (!LeftButtonDown()) {
      }
      pressSeen = PointerColumn() == 5;
      c.wait();
      QueryTwentyTimes(after);
    });
    EXPECT_TRUE(pressSeen) << c.what;
    EXPECT_EQ(after.presses, 0) << c.what;
    EXPECT_TRUE(after.upAfter) << c.what;
    EXPECT_EQ(after.column, 9) << c.what;
  }
}

TEST(Mouse, WithoutADriverNoButtonIsEverDown) {
  Script script;
  script.Click(3, 3);
  RunOptions o;
  o.mouse = false;
  RunScripted(script, [] {
    EXPECT_FALSE(ResetMouse());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ButtonMask(), 0);
  }, o);
}

TEST(Mouse, StartupParameters) {
  struct Case {
    std::vector<std::string> params;
    bool enabled;
    uint8_t mode;
  };
  const Case cases[] = {
      {{}, true, 3},
      {{"C", "h"}, false, 3},   // mouse off first: the mode byte stays
      {{"h", "c"}, false, 7},   // mode byte set, then mouse off
      {{"H"}, true, 7},
      {{"/c"}, true, 3},        // only the whole parameter counts
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.params = c.params;
    bool enabled = false;
    uint8_t mode = 0;
    RunScripted(Script(), [&] {
      MouseStartup();
      enabled = MouseEnabled;
      mode = BiosByte(kBiosVideoMode);
      EXPECT_EQ(ClickColumn, 0);
      EXPECT_TRUE(CursorStartLine() & 0x20);  // cursor hidden
    }, o);
    EXPECT_EQ(enabled, c.enabled) << c.params.size();
    EXPECT_EQ(mode, c.mode) << c.params.size();
  }
}

TEST(Mouse, DialogsStillUseTheMouseWhenTheEditorDoesNot) {
  RunOptions o;
  o.params = {"c"};
  RunScripted(Script(), [] {
    MouseStartup();
    EXPECT_FALSE(MouseEnabled);
    EXPECT_TRUE(ResetMouse());
  }, o);
}

TEST(Mouse, PointerCounterShowsAfterAsManyShowsAsHides) {
  RunScripted(Script(), [] {
    ResetMouse();
    EXPECT_FALSE(PointerShown());
    ShowPointer();
    EXPECT_TRUE(PointerShown());
    HidePointer();
    HidePointer();
    ShowPointer();
    EXPECT_FALSE(PointerShown());
    ShowPointer();
    EXPECT_TRUE(PointerShown());
  });
}

}  // namespace
