// Random documents and long random streams of keys, clicks and drags through
// the real editor. After every token the buffer must hold together: text and
// marks of one length, every mark 1 or 2, the cursor on the text and shown in
// the window, the end mark whole and alone, the selection within the text;
// and the pass must end. A failure reports the random seed and the shortest
// stream found that still fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "documents/document.h"
#include "documents/textstore.h"
#include "editor/editorscreen.h"
#include "editor/keyreader.h"
#include "editor_session.h"
#include "screen/pointer.h"

namespace {

using namespace editor_test;

struct Event {
  enum Kind { Key, Click, Drag } kind = Key;
  KeyEvent key;
  std::vector<std::pair<int, int>> cells;  // press, moves..., release (screen cells)
};

// Every key of the editor's key set, and a few it does not take.
const KeyEvent kKeys[] = {
    {0, scan::Ins, 0},        {8, 0, 0},                 {0, scan::Left, 0},      {0, scan::Right, 0},
    {0, scan::Up, 0},         {0, scan::Down, 0},        {0, scan::Home, 0},      {0, scan::End, 0},
    {0, scan::Ins, kShiftLeft}, {0, scan::Del, kShiftLeft}, {13, 0, kShiftLeft},  {14, 0, 0},
    {0, scan::CtrlHome, 0},   {0, scan::CtrlEnd, 0},     {0, scan::PgUp, 0},      {0, scan::PgDn, 0},
    {0, scan::CtrlPgUp, 0},   {0, scan::CtrlPgDn, 0},    {0, scan::Del, 0},       {0, scan::CtrlRight, 0},
    {0, scan::CtrlLeft, 0},   {9, 0, 0},                 {0, scan::ShiftTab, 0},  {13, 0, 0},
    {0, scan::F3, 0},         {0, scan::F4, 0},          {0, scan::F5, 0},        {0, scan::F10, 0},
    {0, 31, 0},               {0, 124, 0},               {0, 130, 0},             {0, 36, 0},
    {0, 50, 0},               {0, 49, 0},                {0, 30, 0},              {0, 18, 0},
    {0, 23, 0},               {0, 24, 0},                {0, 22, 0},              {0, scan::F2, 0},
    {0, scan::F8, 0},         {0, 74, 0},
};
const std::string kTyped = "abcdefghijklmnopqrstuvwxyzAZ09 ,.;:'-!?\x82\x85\x87";

std::string Describe(const Event& e) {
  std::ostringstream out;
  if (e.kind == Event::Key) {
    if (e.key.ch >= 32) out << "char '" << char(e.key.ch) << "'";
    else if (e.key.ch) out << "ctrl " << int(e.key.ch);
    else out << "scan " << int(e.key.scan);
    if (e.key.shift) out << " shifted";
  } else {
    out << (e.kind == Event::Click ? "click" : "drag");
    for (auto [c, r] : e.cells) out << " " << c << "," << r;
  }
  return out.str();
}

std::string Describe(const std::vector<Event>& stream) {
  std::string out;
  for (const Event& e : stream) out += "  " + Describe(e) + "\n";
  return out;
}

std::pair<int, int> RandomCell(std::mt19937& rng) {
  // Mostly in the text window, sometimes on the status rows' labels; never
  // on the row-1 Esc label, which would end the pass early.
  std::uniform_int_distribution<int> pick(0, 9);
  const int where = pick(rng);
  if (where == 0) return {std::uniform_int_distribution<int>(1, 69)(rng), 1};
  if (where == 1) return {std::uniform_int_distribution<int>(1, 80)(rng), 25};
  return {std::uniform_int_distribution<int>(3, 76)(rng), std::uniform_int_distribution<int>(5, 21)(rng)};
}

std::vector<Event> RandomStream(std::mt19937& rng, int n) {
  std::vector<Event> stream;
  std::uniform_int_distribution<int> kind(0, 99);
  for (int i = 0; i < n; ++i) {
    Event e;
    const int k = kind(rng);
    if (k < 35) {
      e.key = {static_cast<uint8_t>(kTyped[std::uniform_int_distribution<std::size_t>(0, kTyped.size() - 1)(rng)]), 0, 0};
    } else if (k < 88) {
      e.key = kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(rng)];
    } else if (k < 94) {
      e.kind = Event::Click;
      e.cells = {RandomCell(rng)};
    } else {
      e.kind = Event::Drag;
      const int moves = std::uniform_int_distribution<int>(1, 4)(rng);
      for (int m = 0; m <= moves + 1; ++m)
        e.cells.push_back({std::uniform_int_distribution<int>(2, 77)(rng), std::uniform_int_distribution<int>(4, 22)(rng)});
    }
    stream.push_back(e);
  }
  return stream;
}

// Up to 10 pages of words, blanks and punctuation, some lines empty, some
// (in one document of eight) longer than the window as a loaded file may be.
void RandomDocument(std::mt19937& rng) {
  static const char* words[] = {"le", "chat", "dort", "l'\x82" "cole", "et", "123", "petit-fils", "!", "ou", "la"};
  Doc.store = TextStoreRecord{};
  const int pages = std::uniform_int_distribution<int>(1, 10)(rng);
  const std::size_t longest = std::uniform_int_distribution<int>(0, 7)(rng) == 0 ? 100 : 70;
  for (int i = 1; i <= pages * kPageLines; ++i) {
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) continue;
    std::string line, marks;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(1, longest)(rng);
    while (line.size() < length) {
      const std::string word = words[std::uniform_int_distribution<int>(0, 9)(rng)];
      const char mark = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? Marked : Unmarked;
      line += word + " ";
      marks += std::string(word.size(), mark) + Marked;
    }
    line.resize(length);
    marks.resize(length);
    Doc.store.Lines[i] = line;
    Doc.store.Marks[i] = marks;
  }
  Doc.store.LineCount = pages * kPageLines;
}

// What went wrong first, with the number of tokens handled before it.
std::string failure;
int tokensChecked = 0;

void Fail(const std::string& what) {
  if (failure.empty()) failure = what + " after " + std::to_string(tokensChecked) + " tokens";
}

// Run by F1 after every token of the stream.
void CheckBuffer() {
  ++tokensChecked;
  const EditString& text = Editor.buffer.text;
  const EditString& marks = Editor.buffer.attributes;
  const int E = EndMarkPosition();
  if (text.length != marks.length) return Fail("text and marks differ in length");
  for (int i = 0; i < marks.length; ++i)
    if (marks[i] != Marked && marks[i] != Unmarked) return Fail("a mark is neither 1 nor 2");
  if (E < 0 || text.view().substr(E) != kEndMark) return Fail("the end mark is damaged");
  if (static_cast<int>(text.view().find(kEndMarkChar)) != E) return Fail("a second end mark character");
  if (Editor.buffer.cursor < 0 || Editor.buffer.cursor > E) return Fail("the cursor is off the text");
  for (int s : {Editor.buffer.selectionStart, Editor.buffer.selectionEnd})
    if (s < 0 || s > E) return Fail("the selection reaches past the text");
  const int column = WhereColumn(), row = WhereRow();
  if (column < Editor.window.left || column >= Editor.window.left + Editor.window.width ||
      row < Editor.window.top || row >= Editor.window.top + Editor.window.height)
    return Fail("the screen cursor is outside the window");
  const uint8_t shown = ActiveScreen()[((row - 1) * 80 + column - 1) * 2];
  const uint8_t under = static_cast<uint8_t>(text[Editor.buffer.cursor]);
  if (shown != under && !(under == kPageBreak && shown == '_'))
    return Fail("the screen cursor is not on the cursor's character");
}

Script ToScript(const std::vector<Event>& stream) {
  Script s;
  for (const Event& e : stream) {
    if (e.kind == Event::Key) {
      if (e.key.ch) s.Key(e.key.ch, e.key.shift);
      else s.Ext(e.key.scan, e.key.shift);
    } else if (e.kind == Event::Click) {
      s.Click(e.cells[0].first, e.cells[0].second).Wait(30);
    } else {
      s.Press(e.cells.front().first, e.cells.front().second).Wait(20);
      for (std::size_t m = 1; m + 1 < e.cells.size(); ++m) s.Move(e.cells[m].first, e.cells[m].second).Wait(20);
      s.Release(e.cells.back().first, e.cells.back().second).Wait(30);
    }
    s.Ext(scan::F1);
  }
  // A document wider than 150 lines at the editor's width (long loaded
  // lines) takes a second Esc to leave.
  s.Esc().Esc();
  return s;
}

// Runs one stream on the document made from docSeed; "" when all held.
std::string RunStream(uint32_t docSeed, const std::vector<Event>& stream) {
  failure.clear();
  tokensChecked = 0;
  bool returned = false;
  RunScripted(ToScript(stream), [&] {
    MouseStartup();
    std::mt19937 rng(docSeed);
    RandomDocument(rng);
    // F1 checks the buffer; F5 and F10 open nothing (a dialog would swallow
    // the checks).
    struct Checking final : EditorServices {
      void ShowRules() override { CheckBuffer(); }
    } checking;
    bool textChanged = false, marksChanged = false;
    EditTextStore(textChanged, marksChanged, checking);
    returned = true;
  });
  if (!failure.empty()) return failure;
  if (!returned) return "the pass did not end after " + std::to_string(tokensChecked) + " tokens";
  if (tokensChecked < static_cast<int>(stream.size())) return "tokens went missing";
  if (Doc.store.LineCount < 1 || Doc.store.LineCount > kMaxLines) return "a line count out of range";
  for (int i = 1; i <= Doc.store.LineCount; ++i)
    if (Doc.store.Lines[i].size() != Doc.store.Marks[i].size()) return "a line and its marks differ";
  return {};
}

// The shortest stream found that still fails, by removing ever smaller runs.
std::vector<Event> Shrink(uint32_t docSeed, std::vector<Event> stream) {
  for (std::size_t chunk = stream.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at + chunk <= stream.size();) {
      std::vector<Event> shorter(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(at));
      shorter.insert(shorter.end(), stream.begin() + static_cast<std::ptrdiff_t>(at + chunk), stream.end());
      if (!RunStream(docSeed, shorter).empty()) {
        stream = std::move(shorter);
      } else {
        at += chunk;
      }
    }
  }
  return stream;
}

TEST(EditorRandom, LongStreamsOfTokensKeepTheBufferWhole) {
  // LACUNIER_RANDOM_RUNS asks for more runs; LACUNIER_RANDOM_SEED repeats one.
  int runs = 120;
  if (const char* r = std::getenv("LACUNIER_RANDOM_RUNS")) runs = std::max(1, std::atoi(r));
  uint32_t first = 20240611;
  if (const char* s = std::getenv("LACUNIER_RANDOM_SEED")) {
    first = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    runs = 1;
  }
  for (int run = 0; run < runs; ++run) {
    const uint32_t seed = first + static_cast<uint32_t>(run);
    std::mt19937 rng(seed);
    const std::vector<Event> stream = RandomStream(rng, 300);
    const uint32_t docSeed = static_cast<uint32_t>(rng());
    const std::string what = RunStream(docSeed, stream);
    if (what.empty()) continue;
    const std::vector<Event> shortest = Shrink(docSeed, stream);
    ADD_FAILURE() << "random seed " << seed << ": " << what << "\nshortest failing stream ("
                  << shortest.size() << " tokens, " << RunStream(docSeed, shortest) << "):\n"
                  << Describe(shortest);
    return;
  }
}

}  // namespace
