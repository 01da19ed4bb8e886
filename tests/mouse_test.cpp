// The mouse driver and the program's mouse conventions.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted.h"

namespace {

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
