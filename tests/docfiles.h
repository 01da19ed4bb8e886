// Shared by the document-file tests: a scratch drive C:, host file access,
// the document state reset between tests, and the main loop's loader with
// the pages it leaves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/dos.h"
#include "console/scripted/scripted.h"
#include "documents/document.h"
#include "documents/documentload.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "files/workdir.h"
#include "program/mainloop.h"
#include "rules/rulesrecord.h"
#include "support/host_folder.h"

namespace docfiles {

inline std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

inline void ResetDocumentState() { ResetProgramState(); }

// Sets line i of the store, marking the words given by their first letters'
// positions in `marked` ('x' under a letter marks it).
inline void SetLine(int i, std::string_view text, std::string_view marked = {}) {
  Doc.store.Lines[i] = text;
  std::string marks(text.size(), Unmarked);
  for (std::size_t k = 0; k < text.size(); ++k)
    if (IsSeparatorOrBlank(text[k]) || (k < marked.size() && marked[k] == 'x')) marks[k] = Marked;
  Doc.store.Marks[i] = marks;
}

// A document as the loop leaves it: each page's lines (tokens joined) and
// the selected words as "page:line:token".
struct Loaded {
  bool ok = false;
  int pages = 0;
  std::vector<std::string> lines;  // lines[0] is line 1 of page 1
  std::vector<std::string> selected;
};

// Loads `name` as the main loop does (its messages shown), then reads the
// pages back from the text store: a word is selected when its first letter
// is marked.
inline Loaded LoadDocument(std::string_view name) {
  Loaded doc;
  Doc.openName = name;
  Doc.store.LineCount = 0;
  if (!LoadDocumentPages()) return doc;
  doc.pages = Doc.store.LineCount / kPageLines;
  for (int i = 1; i <= Doc.store.LineCount; ++i) {
    Str255 rest = Doc.store.Lines[i].view();
    doc.lines.push_back(rest.str());
    std::size_t at = 0;
    while (!rest.empty()) {
      Str255 token;
      NextToken(rest, token);
      if (!IsSeparatorOrBlank(token[0]) && Doc.store.Marks[i][at] == Marked)
        doc.selected.push_back(std::to_string((i - 1) / kPageLines + 1) + ":" +
                               std::to_string((i - 1) % kPageLines + 1) + ":" + token.str());
      at += token.size();
    }
  }
  doc.ok = true;
  return doc;
}

// A scratch folder as drive C:, emptied of the document state.
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDocumentState(); }

  RunOptions Options() const {
    RunOptions o;
    o.drive = folder_.path();
    return o;
  }
  // Runs program on the scripted console with this folder as drive C:.
  RunResult Run(const std::function<void()>& program, const Script& script = Script()) {
    return RunScripted(script, program, Options());
  }

  void WriteHost(std::string_view name, std::string_view bytes) const { folder_.Write(name, bytes); }
  std::string ReadHost(std::string_view name) const { return folder_.Read(name); }
  void RenameHost(std::string_view from, std::string_view to) const {
    std::filesystem::rename(folder_.At(from), folder_.At(to));
  }

  // Makes `name` a file whose reading fails (the memory of the process at
  // address 0); false where the host cannot make one.
  bool MakeUnreadable(std::string_view name) const {
    std::error_code ec;
    std::filesystem::create_symlink("/proc/self/mem", folder_.At(name), ec);
    if (ec) return false;
    std::string previous = DriveRoot();
    SetDriveRoot(folder_.path());
    TextFile f;
    std::string line;
    bool fails = FileOpenRead(f, name) == kDosOk && FileReadLine(f, line) != kDosOk;
    SetDriveRoot(previous);
    return fails;
  }

  HostFolder folder_;
};

}  // namespace docfiles
