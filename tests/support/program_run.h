// The whole program run through the scripted console on a host folder, as
// the tests of bad input and of faults found by fuzzing drive it.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "console/scripted/scripted.h"
#include "program/mainloop.h"
#include "documents/textfile.h"
#include "support/host_folder.h"

namespace program_run {

// A script whose first key ends the intro; it is still waiting when the
// open dialog starts, which throws it away.
inline Script Started() {
  Script s;
  s.Key(' ');
  return s;
}

// RunLacunier with folder as drive C:.
inline RunResult RunProgram(const Script& script, const HostFolder& folder) {
  RunOptions o;
  o.drive = folder.path();
  return RunScripted(script, [] { RunLacunier(); }, o);
}

// One text line as the writer stores it, scrambled with key.
inline std::string StoredLine(std::string_view text, std::string_view key) {
  return Scramble(text, key).str() + "\r\n";
}

// The editor's text window: each row's characters, then its colours (one
// letter per cell, "A" + the colour number).
inline std::string WindowView(const Screenshot& shot) {
  std::string out;
  for (int row = 6; row <= 20; ++row) {
    out += shot.Cells(row, 5, 74) + "|";
    for (int column = 5; column <= 74; ++column) out += static_cast<char>('A' + shot.Fg(column, row));
    out += "\n";
  }
  return out;
}

// The exercise view from the top is marked `name`; the rest of the document
// is shown too, a window further at each PgDn ("name 1" ...), and at its end
// ("name end").
constexpr int kShownWindows = 12;
inline void ShowWholeDocument(Script& s, const std::string& name) {
  for (int i = 1; i <= kShownWindows; ++i) s.Ext(scan::PgDn).Mark(name + " " + std::to_string(i));
  s.Ext(scan::CtrlEnd).Mark(name + " end").Ext(scan::CtrlHome);
}

// Opens `open` (answering the new-text question when it is not on the
// drive), runs `edit` in the editor from its start (it must end in the text
// view), shows the exercise view from the top ("before"), leaves the editor
// ("menu"), saves with F2 accepting the proposed names, leaves the document,
// opens `reopen` and shows its exercise view ("after").
template <typename Edit>
RunResult SaveAndReopen(const HostFolder& folder, std::string_view open, Edit edit, std::string_view reopen) {
  Script s = Started();
  s.Type(open).Enter();
  if (!folder.Exists(open)) s.Key('O');
  edit(s);
  s.Ext(scan::F3).Ext(scan::CtrlHome).Mark("before");
  ShowWholeDocument(s, "before");
  s.Esc().Mark("menu");
  s.Ext(scan::F2).Enter().Enter();  // the text's and the exercise's names, when asked
  s.Esc().Type(reopen).Enter().Ext(scan::F3).Mark("after");
  ShowWholeDocument(s, "after");
  s.Esc().Esc().Esc();
  return RunProgram(s, folder);
}

// SaveAndReopen, then what every such test asks first: the exercise view
// came back as it was shown before saving. `what` names the case.
// With wholeDocument false only the first window is compared: a page whose
// 15th line ends with a page break comes back without the break (the file's
// lines cannot tell it from a page the text runs on from).
template <typename Edit>
RunResult ExpectReopenedAsShown(const HostFolder& folder, std::string_view open, Edit edit,
                                std::string_view reopen, std::string_view what, bool wholeDocument = true) {
  RunResult r = SaveAndReopen(folder, open, edit, reopen);
  if (!r.marks.count("before") || !r.marks.count("after")) {
    ADD_FAILURE() << what << ": the program did not reach both exercise views";
    return r;
  }
  EXPECT_EQ(WindowView(r.marks.at("after")), WindowView(r.marks.at("before"))) << what;
  if (!wholeDocument) return r;
  for (int i = 1; i <= kShownWindows; ++i) {
    const std::string n = " " + std::to_string(i);
    EXPECT_EQ(WindowView(r.marks.at("after" + n)), WindowView(r.marks.at("before" + n))) << what << ", PgDn" << n;
  }
  EXPECT_EQ(WindowView(r.marks.at("after end")), WindowView(r.marks.at("before end"))) << what << ", Ctrl+End";
  return r;
}

}  // namespace program_run
