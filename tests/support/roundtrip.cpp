#include "screen/pointer.h"
#include "support/roundtrip.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/mouse.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "program/mainloop.h"
#include "program/savedocument.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/edittext.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "files/workdir.h"
#include "rules/rulesrecord.h"

namespace fs = std::filesystem;

namespace roundtrip {

int Source::Below(int n) {
  if (n <= 1) return 0;
  if (seeded_) return static_cast<int>(rng_() % static_cast<uint32_t>(n));
  uint32_t v = 0;
  for (int bytes = n <= 256 ? 1 : 2; bytes > 0; --bytes) v = v << 8 | (pos_ < size_ ? data_[pos_++] : 0);
  return static_cast<int>(v % static_cast<uint32_t>(n));
}

namespace {

constexpr const char* kText = "T.LXO";
constexpr const char* kExercise = "T.LXX";
constexpr const char* kList = "MOTS._LX";

// Letters, digits, accented letters and £ $: what words are made of.
const std::string kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "\x82\x85\x8A\x88\x87\x97\x93\x8B\x8C\x83\x81\xE1\xA4\xA5\x9C$";
const std::string kBetween = " ,.;:!?'\"()-%\xA8\xAD";

std::string Word(Source& in, int length) {
  std::string w;
  for (int i = 0; i < length; ++i) w += kLetters[static_cast<std::size_t>(in.Below(static_cast<int>(kLetters.size())))];
  return w;
}

// A line as another program may have written it: words and separators,
// sometimes a word longer than the editor's line or than the old page
// grid's 25 characters, sometimes any byte; or a line of one- and
// two-letter words, more tokens than the old page grid's 35.
std::string LoadedLine(Source& in, int length) {
  std::string line;
  const bool shortWords = in.Chance(25);
  while (static_cast<int>(line.size()) < length) {
    const int k = in.Below(100);
    if (k < 3) line += static_cast<char>(in.Below(256));
    else if (shortWords) line += Word(in, 1 + in.Below(2));
    else if (k < 6) line += Word(in, 60 + in.Below(60));
    else if (k < 9) line += Word(in, 20 + in.Below(20));
    else line += Word(in, 1 + in.Below(9));
    line += kBetween[static_cast<std::size_t>(in.Below(static_cast<int>(kBetween.size())))];
    if (in.Chance(shortWords ? 40 : 70)) line += ' ';
  }
  line.resize(static_cast<std::size_t>(length));
  return line;
}

// Whether some character of the line, at the line's length, reads back as
// a CR: the one thing the scrambling cannot carry.
bool Collides(std::string_view line) {
  for (char ch : line)
    if ((static_cast<unsigned char>(ch) + line.size()) % 256 == 0) return true;
  return false;
}

// Screen cells of the text window.
int WindowColumn(Source& in) { return 5 + in.Below(70); }
int WindowRow(Source& in) { return 6 + in.Below(15); }

void AddDrag(Case& c, Source& in) {
  const int x1 = WindowColumn(in), y1 = WindowRow(in), x2 = WindowColumn(in), y2 = WindowRow(in);
  c.edits.Press(x1, y1).Wait(20).Move(x2, y2).Wait(20).Release(x2, y2).Wait(50);
  c.steps.push_back("drag " + std::to_string(x1) + "," + std::to_string(y1) + " to " + std::to_string(x2) +
                    "," + std::to_string(y2));
}

void AddClick(Case& c, Source& in) {
  const int x = WindowColumn(in), y = WindowRow(in);
  c.edits.Click(x, y).Wait(50);
  c.steps.push_back("click " + std::to_string(x) + "," + std::to_string(y));
}

void AddExt(Case& c, uint8_t scan, const char* name, uint8_t shift = 0) {
  c.edits.Ext(scan, shift);
  c.steps.push_back(name);
}

void AddTyped(Case& c, std::string_view text) {
  for (char ch : text) c.edits.Key(static_cast<uint8_t>(ch));
  std::string shown;
  for (char ch : text) shown += static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126 ? '?' : ch;
  c.steps.push_back("type \"" + shown + "\" (" + std::to_string(text.size()) + ")");
}

// Marking in the exercise view, by every command, then back to the text.
void AddMarking(Case& c, Source& in) {
  AddExt(c, scan::F3, "F3");
  for (int n = 1 + in.Below(6); n > 0; --n) {
    switch (in.Below(7)) {
      case 0: c.edits.Enter(); c.steps.push_back("Enter"); break;
      case 1: AddClick(c, in); break;
      case 2: AddDrag(c, in); c.edits.Enter(); c.steps.push_back("Enter"); break;
      case 3: AddExt(c, scan::F4, "F4"); break;
      case 4:
        AddExt(c, scan::F5, "F5");
        for (char ch : std::string_view(kList)) c.edits.Key(static_cast<uint8_t>(ch));
        c.edits.Enter();
        c.steps.push_back("list");
        break;
      case 5: AddExt(c, scan::CtrlRight, "Ctrl+Right"); break;
      default: AddExt(c, scan::Down, "Down"); break;
    }
  }
  if (in.Chance(80)) AddExt(c, scan::F3, "F3");
}

// The shapes where a line's length decides how the file reads back: runs
// of many blanks, blanks where a line wraps, a paragraph end before a word
// that would fit or would not, a blank in the 70th column before Enter,
// empty paragraphs at the end.
void AddLineShape(Case& c, Source& in) {
  switch (in.Below(6)) {
    case 0:
      AddTyped(c, std::string(static_cast<std::size_t>(1 + in.Below(160)), ' '));
      break;
    case 1: {
      const int n = 55 + in.Below(16);
      AddTyped(c, Word(in, n) + std::string(static_cast<std::size_t>(1 + in.Below(20)), ' ') + Word(in, 1 + in.Below(9)) + " ");
      break;
    }
    case 2: {
      AddTyped(c, Word(in, 50 + in.Below(20)));
      c.edits.Enter();
      c.steps.push_back("Enter");
      AddTyped(c, Word(in, 1 + in.Below(in.Chance(20) ? 80 : 9)) + " " + Word(in, 1 + in.Below(9)));
      break;
    }
    case 3: {
      const int a = 1 + in.Below(60);
      AddTyped(c, Word(in, a) + " " + Word(in, 68 - a) + (in.Chance(50) ? " " : ""));
      c.edits.Enter();
      c.steps.push_back("Enter");
      break;
    }
    case 4:
      AddExt(c, scan::CtrlEnd, "Ctrl+End");
      for (int n = 1 + in.Below(3); n > 0; --n) {
        c.edits.Enter();
        c.steps.push_back("Enter");
      }
      break;
    default:
      AddTyped(c, std::string(static_cast<std::size_t>(1 + in.Below(12)), ' '));
      c.edits.Enter();
      c.steps.push_back("Enter");
      break;
  }
}

void AddEditStep(Case& c, Source& in) {
  if (in.Chance(15)) {
    AddLineShape(c, in);
    return;
  }
  static constexpr struct {
    uint8_t scan;
    const char* name;
  } kMoves[] = {{scan::Left, "Left"},         {scan::Right, "Right"},          {scan::Up, "Up"},
                {scan::Down, "Down"},         {scan::Home, "Home"},            {scan::End, "End"},
                {scan::PgUp, "PgUp"},         {scan::PgDn, "PgDn"},            {scan::CtrlHome, "Ctrl+Home"},
                {scan::CtrlEnd, "Ctrl+End"},  {scan::CtrlLeft, "Ctrl+Left"},   {scan::CtrlRight, "Ctrl+Right"},
                {scan::ShiftTab, "Shift+Tab"}};
  const int k = in.Below(100);
  if (k < 30) {
    std::string words;
    for (int n = 1 + in.Below(8); n > 0; --n) {
      words += Word(in, 1 + in.Below(9));
      words += in.Chance(20) ? kBetween[static_cast<std::size_t>(in.Below(static_cast<int>(kBetween.size())))] : ' ';
    }
    AddTyped(c, words);
  } else if (k < 36) {
    std::string any;
    for (int n = 1 + in.Below(4); n > 0; --n) any += static_cast<char>(32 + in.Below(224));
    AddTyped(c, any);  // characters the file keeps, stand-ins and refused ones
  } else if (k < 40) {
    AddTyped(c, Word(in, 60 + in.Below(90)));  // longer than a line
  } else if (k < 48) {
    c.edits.Enter();
    c.steps.push_back("Enter");
  } else if (k < 51) {
    c.edits.Enter(kShiftLeft);
    c.steps.push_back("Shift+Enter");
  } else if (k < 66) {
    const auto& m = kMoves[static_cast<std::size_t>(in.Below(static_cast<int>(std::size(kMoves))))];
    AddExt(c, m.scan, m.name);
  } else if (k < 71) {
    c.edits.Key(8);
    c.steps.push_back("Backspace");
  } else if (k < 74) {
    AddExt(c, scan::Del, "Del");
  } else if (k < 76) {
    AddExt(c, scan::Ins, "Ins");
  } else if (k < 80) {
    AddDrag(c, in);
    AddExt(c, in.Chance(50) ? scan::Del : scan::Ins, "Shift+Del/Ins", kShiftLeft);
  } else if (k < 82) {
    AddExt(c, scan::Ins, "Shift+Ins", kShiftLeft);
  } else if (k < 84) {
    AddClick(c, in);
  } else if (k < 86) {
    static constexpr uint8_t kAccents[] = {31, 6, 12, 36, 50, 49, 30, 18, 23, 24, 22};  // Alt+S, Alt+5, ...
    AddExt(c, kAccents[in.Below(static_cast<int>(std::size(kAccents)))], "Alt+letter");
  } else if (k < 95) {
    AddMarking(c, in);
  } else if (k < 97) {
    // Up to the limits: many paragraph ends, page ends, or long lines.
    const int n = 20 + in.Below(150);
    const bool pages = in.Chance(30);
    for (int i = 0; i < n; ++i) c.edits.Enter(pages ? kShiftLeft : 0);
    c.steps.push_back(std::to_string(n) + (pages ? " Shift+Enter" : " Enter"));
  } else {
    std::string words;
    for (int n = 20 + in.Below(200); n > 0; --n) words += Word(in, 1 + in.Below(9)) + " ";
    AddTyped(c, words);
  }
}

// ---- Running -----------------------------------------------------------------------

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The document as the pass before showed it: the text and the marks of its
// words (those between words are never kept), and the exercise view.
struct Shown {
  std::string text;
  std::string wordMarks;  // per character: the mark of a letter, '.' elsewhere
  Screenshot view;
};

Shown snapshot;
void TakeSnapshot() {
  snapshot.text = std::string(Editor.buffer.text.view().substr(0, static_cast<std::size_t>(EndMarkPosition())));
  snapshot.wordMarks.clear();
  for (std::size_t i = 0; i < snapshot.text.size(); ++i)
    snapshot.wordMarks += IsWordLetter(snapshot.text[i]) ? Editor.buffer.attributes[static_cast<int>(i)] : '.';
}

RunResult Run(const Script& s, const std::string& drive, const std::function<void()>& program) {
  RunOptions o;
  o.drive = drive;
  return RunScripted(s, program, o);
}

// F5 marks from a word list, F1 takes a snapshot, F10 prints nothing.
EditorServices& Services() {
  struct Services final : EditorServices {
    void MarkFromWordList() override { ::MarkFromWordList(); }
    void ShowRules() override { TakeSnapshot(); }
  };
  static Services services;
  return services;
}

// One edit pass as the main loop runs it; false when Esc did not end it.
bool EditPass(const Script& s, const std::string& drive, RunResult* result = nullptr) {
  bool ended = false;
  RunResult r = Run(s, drive, [&] {
    MouseStartup();
    EditTextStore(Doc.textChanged, Doc.marksChanged, Services());
    ended = true;
  });
  if (result) *result = r;
  return ended;
}

// A pass that only looks: the text and marks, then the exercise view.
bool LookingPass(const std::string& drive, Shown& shown) {
  Script s;
  s.Ext(scan::F1).Ext(scan::F3).Mark("view").Esc();
  RunResult r;
  if (!EditPass(s, drive, &r)) return false;
  shown = snapshot;
  shown.view = r.marks.at("view");
  return true;
}

// The lines of the store and the mark of each word, as the files keep them.
std::string StoredDocument() {
  std::string out;
  int n = Doc.store.LineCount;
  while (n > 0 && Doc.store.Lines[n].empty()) --n;
  for (int i = 1; i <= n; ++i) {
    const LineText& line = Doc.store.Lines[i];
    out += std::string(line.view()) + " |";
    for (std::size_t j = 0; j < line.size(); ++j)
      if (IsWordLetter(line[j]) && (j == 0 || !IsWordLetter(line[j - 1])))
        out += Doc.store.Marks[i][j] == Marked ? 'x' : '.';
    out += "\n";
  }
  return out;
}

// What must survive any number of passes: the characters other than blanks
// and breaks, in order, each letter with its mark.
std::string Kept(const std::string& text, const std::string& marks) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ' ' || ch == kHardBreak || ch == kPageBreak) continue;
    out += ch;
    if (IsWordLetter(ch)) out += i < marks.size() && marks[i] == Marked ? '+' : '-';
  }
  return out;
}

bool Reload(const std::string& drive) {
  const bool exercise = !Doc.exerciseName.empty() && fs::exists(fs::path(drive) / Doc.exerciseName.str());
  Doc.openName = exercise ? Doc.exerciseName.view() : Doc.textName.view();
  Doc.exerciseName.clear();
  Doc.isNewText = false;
  RulesAttached = false;
  Doc.textChanged = Doc.marksChanged = false;
  Doc.store.LineCount = 0;
  Doc.records.Clear();
  bool loaded = false;
  Run(Script(), drive, [&] { loaded = LoadDocumentPages(); });
  return loaded;
}

// Writes both files whatever the flags say, under the names of the document.
std::string SaveBoth(const std::string& drive) {
  if (Doc.exerciseName.empty()) Doc.exerciseName = kExercise;
  Run(Script(), drive, [] {
    WriteTextFile(Doc.textName.view(), Doc.textName.view());
    WriteExerciseFile(Doc.exerciseName.view());
  });
  return ReadFile(fs::path(drive) / Doc.textName.str()) + "\n--\n" + ReadFile(fs::path(drive) / Doc.exerciseName.str());
}

std::string Differs(const char* what, const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return std::string(what) + " differ from byte " + std::to_string(at) + " of " + std::to_string(a.size()) +
         " / " + std::to_string(b.size());
}

// Whether the store holds every line of the file whole, less only the
// characters a text file never keeps (and a blank the writer would have
// added to it as padding).
std::string LoadedWhole(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kMaxLines); ++i) {
    std::string kept;
    for (char ch : lines[i])
      if (IsTextFileChar(ch)) kept += ch;
    const std::string stored = Doc.store.Lines[i + 1].str();
    if (stored != kept && stored + " " != kept)
      return "line " + std::to_string(i + 1) + " of the file was not loaded whole: " +
             Differs("the line and the store's", kept, stored);
  }
  return {};
}

// The shapes the text file cannot tell apart, as the editor shows them
// from the next pass on (README): a page break comes after one paragraph
// end, empty paragraphs just before it dropped (an empty page keeps one); pages with no text after
// the last one that has some are dropped.
std::string AsItReadsBack(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kPageBreak) {
      while (!out.empty() && out.back() == kHardBreak) out.pop_back();
      out += kHardBreak;
    }
    out += text[i];
  }
  const std::size_t end = out.find_last_not_of(std::string{kHardBreak, kPageBreak});
  const std::size_t tail = end == std::string::npos ? 0 : end + 1;
  if (out.find(kPageBreak, tail) != std::string::npos) out.erase(tail);
  return out;
}

// Whether a page break ends a page's 15th line that holds text: the file
// cannot tell it from a page the text runs on from, and it comes back
// without the break (not mended; README).
bool PageBreakOnALastLine(const std::string& text) {
  for (std::size_t p = text.find(kPageBreak); p != std::string::npos; p = text.find(kPageBreak, p + 1)) {
    const std::string before = text.substr(0, p) + kHardBreak;
    const int line = MeasureStoredText(before, "").lines;
    if (line % kPageLines == 0 && p > 0 && text[p - 1] != kHardBreak && text[p - 1] != kPageBreak) return true;
  }
  return false;
}

// Whether a page's 15th line is 70 blanks: a paragraph of 69 blanks there,
// followed by more text, comes back as blanks run on into it (not kept;
// README). A run of blanks cut there reads back as it was, but the check
// cannot tell the two apart.
// And whether a page's text ends before its 15th line with a line of 69
// characters: it comes back with a blank in the 70th column (README).
bool BlanksOnALastLine() {
  for (int i = kPageLines; i <= Doc.store.LineCount; i += kPageLines) {
    if (Doc.store.Lines[i].view() == std::string(kLineWidth, ' ')) return true;
    int k = i;
    while (k > i - kPageLines && Doc.store.Lines[k].empty()) --k;
    if (k < i && k > i - kPageLines && i < Doc.store.LineCount && Doc.store.Lines[k].size() == kLineWidth - 1) return true;
  }
  return false;
}

// Where two texts part, readably.
std::string Around(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const auto show = [&](const std::string& t) {
    std::string out;
    for (std::size_t i = at > 40 ? at - 40 : 0; i < std::min(t.size(), at + 40); ++i) {
      const char ch = t[i];
      out += ch == kHardBreak ? '|' : ch == kPageBreak ? '#' : static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126 ? '?' : ch;
    }
    return out;
  };
  const int line = MeasureStoredText(std::string_view(a).substr(0, at), "").lines;
  return " (on line " + std::to_string(line) + ")\n  shown: [" + show(a) + "]\n  next:  [" + show(b) + "]";
}

std::string FirstDifferentLine(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  for (int n = 1;; ++n) {
    const bool more = static_cast<bool>(std::getline(x, l)), more2 = static_cast<bool>(std::getline(y, m));
    if (!more && !more2) return "none";
    if (!more || !more2 || l != m)
      return "line " + std::to_string(n) + "\n  saved:  " + (more ? l : "(none)") + "\n  loaded: " + (more2 ? m : "(none)");
  }
}

std::string Compare(const Shown& before, const Shown& after, const char* when) {
  if (after.text != before.text)
    return std::string("the text ") + when + ": " + Differs("texts", before.text, after.text) + Around(before.text, after.text);
  if (after.wordMarks != before.wordMarks) return std::string("the marks ") + when;
  if (after.view.Text() != before.view.Text()) return std::string("the exercise view's characters ") + when;
  for (int row = 6; row <= 20; ++row)
    for (int column = 5; column <= 74; ++column)
      if (after.view.Attr(column, row) != before.view.Attr(column, row))
        return std::string("the exercise view's colours ") + when + " at " + std::to_string(column) + "," +
               std::to_string(row);
  return {};
}

}  // namespace

Case MakeCase(Source& in) {
  Case c;
  c.newText = in.Chance(40);
  if (!c.newText) {
    // Lines up to 255 bytes in the file (the first one with the name in
    // front), within what the editor holds: about 140 lines of its width.
    int budget = 140;
    for (int i = 0, n = 1 + in.Below(150); i < n && budget > 0; ++i) {
      const int k = in.Below(10);
      const int length = k < 2 ? 0 : k < 8 ? 1 + in.Below(70) : 70 + in.Below(i == 0 ? 256 - 5 - 70 : 256 - 70);
      c.lines.push_back(LoadedLine(in, length));
      // A line with a character its length collides with reads back as
      // another character (a first line, as another name): no writer makes
      // one.
      while (Collides((i == 0 ? std::string(kText) : "") + c.lines.back())) c.lines.back().pop_back();
      budget -= 1 + length / 60;
    }
    if (in.Chance(60)) {
      for (int n = in.Below(30); n > 0; --n) {
        if (in.Chance(85)) {
          c.records.push_back("\x9C" + std::to_string(1 + in.Below(10)) + "\x9C" + std::to_string(1 + in.Below(15)) +
                              "\x9C" + std::to_string(1 + in.Below(12)));
        } else {
          c.records.push_back(Word(in, 1 + in.Below(4)));
        }
      }
      if (c.records.empty()) c.records.push_back("\x9C" "1\x9C" "1\x9C" "1");
    }
  }
  for (int n = 1 + in.Below(60); n > 0; --n) AddEditStep(c, in);
  c.edits.Esc();
  return c;
}

std::string Check(const Case& c, const std::string& drive) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(drive, ec)) fs::remove_all(entry.path(), ec);
  const fs::path root(drive);
  WriteFile(root / kList, "le\r\nla\r\nchat\r\nde\r\n");
  if (!c.newText) {
    std::string file;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      file += Scramble((i == 0 ? std::string(kText) : "") + c.lines[i], kText).str() + "\r\n";
    WriteFile(root / kText, file);
    if (!c.records.empty()) {
      std::string exercise = std::string(kText) + "\r\n";
      for (const std::string& r : c.records) exercise += r + "\r\n";
      WriteFile(root / kExercise, exercise);
    }
  }

  ResetProgramState();

  // Opened as the main loop opens it: the exercise when there is one.
  if (c.newText) {
    Doc.openName = kText;
    Doc.textName = kText;
    Doc.isNewText = true;
    bool loaded = false;
    Run(Script(), drive, [&] { loaded = LoadDocumentPages(); });
    if (!loaded) return "a new text could not be made";
  } else {
    Doc.exerciseName = c.records.empty() ? "" : kExercise;
    Doc.textName = kText;
    if (!Reload(drive)) return "the text as written could not be loaded";
    if (std::string what = LoadedWhole(c.lines); !what.empty()) return what;
  }

  // A loaded text wider than the editor's 150 lines is not one the editor
  // can make; it takes a second Esc, with its own test.
  {
    FlattenTextStore();
    Editor.buffer.text.append(std::string_view(&kHardBreak, 1));
    if (MeasureStoredText(Editor.buffer.text.view(), "").firstBeyond >= 0) return {};
  }
  // The edit pass, and what it leaves in the store.
  if (!EditPass(c.edits, drive)) return "the edit pass did not end on Esc";
  const std::string typed = Kept(std::string(Editor.buffer.text.view()), std::string(Editor.buffer.attributes.view()));
  // What the editor showed last: its text without the final paragraph end
  // that stands for its end mark.
  Shown edited;
  const EditString& shownText = Editor.buffer.text;
  edited.text = std::string(shownText.view().substr(0, static_cast<std::size_t>(std::max(shownText.length - 1, 0))));
  for (std::size_t i = 0; i < edited.text.size(); ++i)
    edited.wordMarks += IsWordLetter(edited.text[i]) ? Editor.buffer.attributes[static_cast<int>(i)] : '.';
  std::string stored = StoredDocument();
  const bool changed = Doc.textChanged || Doc.marksChanged;

  // Shown again, as F3 from the menu shows it: nothing may have been lost
  // between the editor and the store.
  Shown before;
  if (!LookingPass(drive, before)) return "a second pass did not end on Esc";
  if (Kept(before.text, before.wordMarks) != typed) return "the store lost or changed what the editor held";
  // The store as saved: the pass before drops empty paragraphs before a page
  // break, as every pass does.
  stored = StoredDocument();
  if (!PageBreakOnALastLine(edited.text) && !BlanksOnALastLine() && AsItReadsBack(edited.text) != before.text)
    return "the next pass does not show what the editor showed: " + Differs("texts", edited.text, before.text) +
           Around(AsItReadsBack(edited.text), before.text);
  if (edited.text == before.text && edited.wordMarks != before.wordMarks)
    return "the next pass does not show the marks the editor showed";

  // Saved as F2 saves it (the proposed names accepted), then opened again.
  if (!changed && c.newText) return {};
  {
    Script enters;
    for (int i = 0; i < 3; ++i) enters.Enter();
    Run(enters, drive, [] { SaveDocument(); });
    if (Doc.textChanged || Doc.marksChanged) return "the save flow did not save";
  }
  if (!Reload(drive)) return "the saved document could not be loaded";
  if (std::string loaded = StoredDocument(); loaded != stored)
    return "the lines or word marks loaded are not those saved: " + FirstDifferentLine(stored, loaded);
  Shown after;
  if (!LookingPass(drive, after)) return "the reloaded document's pass did not end on Esc";
  if (std::string what = Compare(before, after, "after saving and loading"); !what.empty()) return what;

  // Saving again writes the same bytes.
  const std::string first = SaveBoth(drive);
  if (!Reload(drive)) return "the document saved again could not be loaded";
  Shown again;
  if (!LookingPass(drive, again)) return "the pass after saving again did not end on Esc";
  if (std::string what = Compare(before, again, "after saving again"); !what.empty()) return what;
  const std::string second = SaveBoth(drive);
  if (second != first) return Differs("the files saved twice", first, second);
  return {};
}

std::string Describe(const Case& c) {
  std::ostringstream out;
  if (c.newText) {
    out << "a new text\n";
  } else {
    out << "a loaded text of " << c.lines.size() << " lines:\n";
    for (const std::string& line : c.lines) out << "  [" << line.size() << "] " << line << "\n";
    if (!c.records.empty()) out << "with " << c.records.size() << " records\n";
  }
  out << "steps:\n";
  for (const std::string& s : c.steps) out << "  " << s << "\n";
  return out.str();
}

}  // namespace roundtrip
