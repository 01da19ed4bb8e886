// The saved document area, the cursor shapes and the program stop.
#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/console.h"
#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"
#include "screen/stop.h"

namespace {

// Draws every cell but (80, 25): row 25 gets 79 characters, so the output stops short of the
// window's last cell. The full window and the colour stay in force afterwards.
void FillScreen(char c, int colour) {
  SetWindow(1, 1, 80, 25);
  SetTextColour(colour);
  for (int row = 1; row <= 25; ++row) {
    GoTo(1, row);
    WriteText(std::string(row == 25 ? 79 : 80, c));
  }
}

TEST(ScreenArea, RestoreBringsBackRowsThreeToTwentyTwoOnly) {
  RunResult r = RunScripted(Script(), [] {
    FillScreen('a', 14);
    SaveTextArea();
    FillScreen('b', 9);  // rows 1-25 drawn over after the save
    SetWindow(10, 7, 70, 18);
    SetBackground(4);
    ClearWindow();       // a dialog over rows 7 to 18
    RestoreTextArea();
  });
  for (int row = 1; row <= 25; ++row) {
    // Rows 3 to 22 must come back as 'a' in colour 14, while rows 1, 2 and 23 to 25 keep the later
    // 'b' in colour 9. Column 40 lies inside the dialog's columns, column 1 outside them.
    char want = (row >= 3 && row <= 22) ? 'a' : 'b';
    EXPECT_EQ(r.screen.Char(40, row), want) << row;
    EXPECT_EQ(r.screen.Fg(1, row), want == 'a' ? 14 : 9) << row;
  }
  EXPECT_EQ(r.screen.Bg(40, 10), 0);
}

TEST(ScreenArea, RestoreBeforeAnySaveChangesNothing) {
  RunResult r = RunScripted(Script(), [] {
    FillScreen('z', 3);
    RestoreTextArea();
  });
  EXPECT_EQ(r.screen.Char(5, 10), 'z');
}

TEST(ScreenArea, MonochromeAdapterCopiesSegmentB000) {
  RunScripted(Script(), [] {
    SetBiosWord(kBiosCrtPort, kMonoPort);
    FillScreen('m', 7);
    SaveTextArea();
    // Byte 320 is the first character of row 3, the first row saved: two rows of 80 cells at two
    // bytes a cell. Both segments are changed after the save, so only the one that was copied gets
    // its old byte back.
    VideoMemory(kMonoSegment)[320] = 'x';
    VideoMemory(kColourSegment)[320] = 'c';
    RestoreTextArea();
    EXPECT_EQ(VideoMemory(kMonoSegment)[320], 'm');
    EXPECT_EQ(VideoMemory(kColourSegment)[320], 'c');
  });
}

TEST(ScreenArea, CursorShapes) {
  RunScripted(Script(), [] {
    SetCursorType(5, 7);
    RecordCursorShape();
    SetEditorCursor(true, false);
    EXPECT_EQ(CursorStartLine(), 1);
    EXPECT_EQ(CursorEndLine(), 7);
    EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Block);
    // The start line returns to 5, the shape recorded above, and not to a fixed default.
    SetEditorCursor(true, true);
    EXPECT_EQ(CursorStartLine(), 5);
    EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Underline);
    SetEditorCursor(false, true);
    EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Hidden);
    SetCursorVisible(true);
    EXPECT_EQ(CursorStartLine(), 6);
    SetCursorVisible(false);
    EXPECT_EQ(CursorStartLine(), 0x26);
    EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Hidden);
  });
}

TEST(ScreenArea, StopProgramFromInsideAWindowClearsTheWholeScreen) {
  bool after = false;
  RunResult r = RunScripted(Script(), [&] {
    FillScreen('q', 15);
    SetWindow(18, 7, 62, 20);
    SetBackground(7);
    SetCursorVisible(false);
    MousePresent = ResetMouse();
    ShowPointer();
    StopProgram();
    // Reached only if StopProgram returns, which the check on after rules out.
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  for (int row : {1, 12, 25}) EXPECT_EQ(r.screen.Row(row), std::string(80, ' '));
  EXPECT_EQ(r.screen.Attr(1, 1), 0x07);
  EXPECT_EQ(r.screen.Attr(80, 25), 0x07);
  EXPECT_FALSE(CurrentDisplay().pointerShown);
  EXPECT_EQ(CurrentDisplay().cursor, CursorShape::Underline);
  EXPECT_EQ(CurrentWindow().left, 1);
}

}  // namespace
