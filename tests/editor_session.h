// Runs the real editor on a document through the scripted console.
#pragma once

#include <string>
#include <string_view>

#include "console/mouse.h"
#include "console/scripted/scripted.h"
#include "editor/editbuffer.h"
#include "editor/edittext.h"
#include "editor/marking.h"
#include "screen/pointer.h"

namespace editor_test {

inline const std::string HB(1, kHardBreak);
inline const std::string PB(1, kPageBreak);

// Screen cell of window column x (from 0) and row y (from 1).
constexpr int Column(int x) { return 5 + x; }
constexpr int Row(int y) { return 5 + y; }

struct Session {
  RunResult run;
  bool textChanged = false;
  bool marksChanged = false;
  bool returned = false;  // EditText came back (the script ended with Esc)
  // The buffer when the run ended: while editing it still holds the end
  // mark; after Esc it is the text given back.
  std::string text;
  std::string marks;
  int cursor = 0;
  int selectionStart = 0;
  int selectionEnd = 0;
};

struct SessionOptions {
  std::string_view allowed;  // "" for the default set
  int maxLen = 10500;
  RunOptions run;
  EditorServices* services = nullptr;  // none: F1, F5 and F10 do nothing
};

// Edits doc (marks: one Unmarked/Marked byte per character, or "" for all
// Unmarked) with the script's keys and clicks.
inline Session Edit(std::string_view doc, std::string_view marks, const Script& script,
                    const SessionOptions& options = {}) {
  Session s;
  s.run = RunScripted(
      script,
      [&] {
        MouseStartup();
        Editor.buffer.text.assign(doc);
        Editor.buffer.attributes.assign(marks.empty() ? std::string(doc.size(), Unmarked) : std::string(marks));
        EditorServices none;
        EditText(6, 5, 15, 70, options.allowed, options.maxLen, s.textChanged, s.marksChanged,
                 options.services ? *options.services : none);
        s.returned = true;
      },
      options.run);
  s.text = std::string(Editor.buffer.text.view());
  s.marks = std::string(Editor.buffer.attributes.view().substr(0, Editor.buffer.text.view().size()));
  s.cursor = Editor.buffer.cursor;
  s.selectionStart = Editor.buffer.selectionStart;
  s.selectionEnd = Editor.buffer.selectionEnd;
  return s;
}

inline Session Edit(std::string_view doc, const Script& script, const SessionOptions& options = {}) {
  return Edit(doc, {}, script, options);
}

// A drag in the window from one cell to another. The pauses part its
// events as a hand does: the editor reads where the press was before the
// pointer moves on, and what follows is not taken as part of the drag.
inline Script& Drag(Script& s, int x1, int y1, int x2, int y2) {
  s.Press(Column(x1), Row(y1)).Wait(20).Move(Column(x2), Row(y2)).Wait(20);
  s.Release(Column(x2), Row(y2)).Wait(50);
  return s;
}
inline Script& ClickAt(Script& s, int x, int y) {
  s.Click(Column(x), Row(y)).Wait(50);
  return s;
}

}  // namespace editor_test
