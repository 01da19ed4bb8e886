// Key tokens from the scripted keyboard and mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "editor/editorscreen.h"
#include "editor/keyreader.h"
#include "editor/keytokens.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "screen/pointer.h"

namespace {

// One returned token with the mouse state sampled right after ReadKeyToken, before ReadAll waits
// for the button to come up. That sampling lets a test tell a token given on the press from one
// given on the release.
struct Read {
  std::string token;
  bool buttonHeld;  // a button was still down when the token came back
  int clickColumn, clickRow;
};

// Reads tokens until the script runs out. Clicks that follow one another
// are parted by a Wait, as a user's are by time: otherwise the next press
// would arrive while the editor still follows the first one's button.
std::vector<Read> ReadAll(const Script& script, std::string_view chars, std::string_view keys,
                          RunOptions options = {}) {
  // Declared outside the body because the loop below has no exit: the end of the script stops it,
  // and what was pushed until then is kept.
  std::vector<Read> reads;
  RunResult r = RunScripted(
      script,
      [&] {
        MouseStartup();
        // Editor is global, so the window is put back to its default, at column 5, row 6, which
        // the expected click positions count from.
        Editor.window = EditorWindowRecord{};
        for (;;) {
          KeyToken t = ReadKeyToken(chars, keys);
          Read read{t.str(), ButtonMask() != 0, ClickColumn, ClickRow};
          if (t == "$MOUSE") {
            // As the editor does: follow the button until it is up.
            while (ButtonMask() != 0) {
            }
          }
          // Pushed only after the button is up, so a script that ended with it still down would
          // lose this token.
          reads.push_back(read);
        }
      },
      options);
  EXPECT_TRUE(r.scriptEnded);
  return reads;
}

std::vector<std::string> Tokens(const std::vector<Read>& reads) {
  std::vector<std::string> out;
  for (const Read& r : reads) out.push_back(r.token);
  return out;
}

using Tokens_ = std::vector<std::string>;

TEST(KeyReader, KeysAreAcceptedBySubstringOfTheAllowedKeys) {
  Script s;
  // F1, F10 and 'a' are in neither list and yield nothing. The doubled "$" does no harm, since
  // "$F3" is still found as a substring.
  s.Ext(scan::F1).Esc().Ext(scan::F2).Ext(scan::F3).Ext(scan::F10).Key('a');
  EXPECT_EQ(Tokens(ReadAll(s, "", "$ESC$F2$$F3")), (Tokens_{"$ESC", "$F2", "$F3"}));

  Script e;
  // Codes 8 and 9 arrive as plain characters but come back as the named keys $BS and $HT, while '
  // ' and 'z' pass through the list of characters.
  e.Ext(scan::F2).Ext(scan::Right).Ext(scan::F8).Ext(scan::Home).Ext(scan::CtrlLeft).Key(8).Key(9)
      .Ext(scan::F10).Key(' ').Key('z');
  EXPECT_EQ(Tokens(ReadAll(e, "z ", key::EditorKeys)),
            (Tokens_{"$D", "$Home", "$Ctrl-g", "$BS", "$HT", "$F10", " ", "z"}));
}

TEST(KeyReader, TheSpaceBarIsACharacterUnlessTheCallerNamesIt) {
  Script s;
  s.Key(' ').Key(' ');
  EXPECT_EQ(Tokens(ReadAll(s, "", "$SP")), (Tokens_{"$SP", "$SP"}));
  // With no characters allowed and no $SP among the editor's keys, both blanks are dropped.
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys)), Tokens_{});
}

TEST(KeyReader, AScanCodeWithoutANameIsTheKeyZero) {
  Script s;
  s.Ext(74).Ext(200).Ext(scan::Up);
  EXPECT_EQ(Tokens(ReadAll(s, "", "$0$H")), (Tokens_{"$0", "$0", "$H"}));
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys)), (Tokens_{"$H"}));
}

TEST(KeyReader, ShiftTurnsInsDelAndEnterIntoTheirShiftedKeys) {
  Script s;
  // Shift changes just Enter, Ins and Del here: Right with shift held is still "$D".
  s.Enter(kShiftLeft).Ext(scan::Ins, kShiftLeft).Ext(scan::Del, 0x01).Enter().Ext(scan::Ins)
      .Ext(scan::Del).Ext(scan::Right, kShiftLeft);
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys)),
            (Tokens_{"$Shift-CR", "$Shift-Ins", "$Shift-Del", "$CR", "$Ins", "$Del", "$D"}));
}

TEST(KeyReader, AccentKeysBecomeTheirCharacters) {
  Script s;
  // The list of characters is empty, so these pass as keys of EditorKeys and are replaced
  // afterwards. Code 14 is the one that arrives as a character rather than a scan code.
  s.Ext(18).Ext(31).Ext(124).Ext(130).Ext(36).Ext(50).Ext(49).Key(14).Ext(30).Ext(23).Ext(24)
      .Ext(22);
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys)),
            (Tokens_{"\x82", "\xE1", "\xAE", "\xAF", "\xA8", "\xAD", "\xA4", "\xA5", "\xA0", "\xA1",
                     "\xA2", "\xA3"}));
  // Only accepted tokens are replaced.
  Script alt;
  alt.Ext(18);
  EXPECT_EQ(Tokens(ReadAll(alt, "", "$ESC")), Tokens_{});
}

TEST(KeyReader, AClickInTheWindowComesBeforeItsReleaseALabelsAfter) {
  struct Case {
    int column, row;
    std::string token;
    bool held;
    // Columns count from 0 and rows from 1: column 10 gives 10 - 5 = 5, row 8 gives 8 - 6 + 1 = 3.
    // Left of or above the window the values go negative.
    int clickColumn, clickRow;  // relative to the window at column 5, row 6
  } cases[] = {{10, 8, "$MOUSE", true, 5, 3}, {3, 1, "$F3", false, -2, -4}};
  for (const Case& c : cases) {
    Script s;
    // The long hold separates the two cases: a label answering on the press would be read with the
    // button still down.
    s.Press(c.column, c.row).Wait(500).Release(c.column, c.row);
    std::vector<Read> reads = ReadAll(s, "", key::EditorKeys);
    ASSERT_EQ(reads.size(), 1u) << c.token;
    EXPECT_EQ(reads[0].token, c.token);
    EXPECT_EQ(reads[0].buttonHeld, c.held) << c.token;
    EXPECT_EQ(reads[0].clickColumn, c.clickColumn) << c.token;
    EXPECT_EQ(reads[0].clickRow, c.clickRow) << c.token;
  }
}

TEST(KeyReader, TheWindowsEdgesBoundTheClicksItReturnsAtOnce) {
  Script s;
  // Two opposite corners of the window, columns 5 to 74 and rows 6 to 20, then one cell beyond
  // each side.
  for (auto [column, row] : {std::pair{5, 6}, {74, 20}, {4, 6}, {75, 20}, {5, 5}, {5, 21}})
    s.Click(column, row).Wait(100);
  s.Esc();
  std::vector<Read> reads = ReadAll(s, "", key::EditorKeys);
  EXPECT_EQ(Tokens(reads), (Tokens_{"$MOUSE", "$MOUSE", "$ESC"}));
  EXPECT_EQ(reads[1].clickColumn, 69);
  EXPECT_EQ(reads[1].clickRow, 15);
}

TEST(KeyReader, StatusRowZonesInBothModes) {
  struct Zone {
    int column, row;
    bool exercise;
    std::string token;
  } zones[] = {
      {2, 1, false, "$F3"},         {14, 1, true, "$F3"},          {56, 1, false, "$F10"},
      {68, 1, false, "$F10"},       {71, 1, false, "$ESC"},        {79, 1, true, "$ESC"},
      {2, 25, false, "$Shift-CR"},  {29, 25, false, "$Shift-CR"},  {2, 25, true, "$F1"},
      {12, 25, true, "$F1"},        {16, 25, true, "$F4"},         {27, 25, true, "$F4"},
      {35, 25, true, "$F8"},        {66, 25, false, "$F8"},        {70, 25, true, "$F5"},
      {79, 25, false, "$F5"},
  };
  for (const Zone& z : zones) {
    Script s;
    s.Click(z.column, z.row);
    std::vector<Read> reads;
    // ReadAll is not used because the mode has to be set before the read, and one token per zone
    // is enough.
    RunScripted(s, [&] {
      MouseStartup();
      Editor.window = EditorWindowRecord{};
      Editor.modes.exercise = z.exercise;
      reads.push_back({ReadKeyToken("", key::EditorKeys).str(), false, 0, 0});
    });
    // The mode is global and ReadAll does not set it, so leaving it on would change the bottom row
    // for later tests.
    Editor.modes.exercise = false;
    ASSERT_EQ(reads.size(), 1u) << z.column << "," << z.row;
    EXPECT_EQ(reads[0].token, z.token) << z.column << "," << z.row;
  }
}

TEST(KeyReader, AClickBetweenTheLabelsIsSwallowed) {
  Script s;
  // Column 13 of row 25 lies between $F1 and $F4 in the exercise view, but inside the $Shift-CR
  // label otherwise, hence the one token before $ESC.
  for (auto [column, row] : {std::pair{30, 1}, {15, 1}, {55, 1}, {80, 1}, {1, 12}, {13, 25}, {40, 1}})
    s.Click(column, row).Wait(100);
  s.Esc();
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys)), (Tokens_{"$Shift-CR", "$ESC"}));
}

TEST(KeyReader, AKeyComesBeforeAClickThatArrivedWithIt) {
  Script s;
  // Both arrive at the same moment. The key is returned first and the press is kept for the next
  // call, not lost.
  s.Key('a').Together().Press(20, 10).Wait(100).Release(20, 10);
  EXPECT_EQ(Tokens(ReadAll(s, "a", key::EditorKeys)), (Tokens_{"a", "$MOUSE"}));
}

TEST(KeyReader, WithoutAMouseOnlyKeysCount) {
  // Without a driver nobody takes the clicks: they come with the key.
  Script s;
  // With a mouse these two clicks would give "$MOUSE" and "$F3".
  s.Click(20, 10).Together().Click(3, 1).Together().Esc();
  RunOptions noMouse;
  noMouse.mouse = false;
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys, noMouse)), (Tokens_{"$ESC"}));
  RunOptions switchedOff;
  // Here the driver is present and the program's parameter turns the mouse off, with the same
  // result.
  switchedOff.params = {"c"};
  EXPECT_EQ(Tokens(ReadAll(s, "", key::EditorKeys, switchedOff)), (Tokens_{"$ESC"}));
}

}  // namespace
