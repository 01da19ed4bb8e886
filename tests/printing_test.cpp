// The printout of F10 as the bytes the printer receives, and the printer's
// destinations: the spooler through a stand-in lp, and a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/scripted/scripted.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/marking.h"
#include "editor/printing.h"
#include "editor/session.h"
#include "program/mainloop.h"
#include "support/fake_lp.h"
#include "support/host_folder.h"

namespace {

// text in UTF-8 (¶ the paragraph end, ♀ the page break); marks: one
// character per text byte, "^" marked, anything else unmarked; shorter
// marks leave the rest unmarked.
void LoadBuffer(std::string_view text, std::string_view marks = "") {
  // Converted first, so that a character is one byte: "é" takes two bytes in UTF-8 but one here,
  // and the marks are counted in these bytes.
  Editor.buffer.text.assign(Cp437(text));
  std::string attributes(static_cast<std::size_t>(Editor.buffer.text.length), Unmarked);
  for (std::size_t i = 0; i < marks.size() && i < attributes.size(); ++i)
    if (marks[i] == '^') attributes[i] = Marked;
  Editor.buffer.attributes.assign(attributes);
  // Comes last, once text and attributes are both in place and of the same length.
  PrepareEditBuffer();
}

struct Printout {
  std::string bytes;               // as LPT1 received them
  std::vector<std::string> lines;  // split at CR LF, as UTF-8
};

// Runs PrintText inside a scripted run with no keys and takes the bytes from the run's record of
// the printer. The globals are set within the run, just before printing.
Printout Print(std::string_view title, std::string_view text, bool exercise = false,
               std::string_view marks = "") {
  Printout p;
  RunResult run = RunScripted(Script(), [&] {
    LoadBuffer(text, marks);
    FrameTitle = Cp437(title);
    Editor.modes.exercise = exercise;
    PrintText();
  });
  p.bytes = run.printed;
  std::size_t start = 0;
  // Each pass cuts one line and moves start past its CR LF. When no CR LF is left, start equals
  // the size only if nothing follows the last one; a rest without a line end makes the check below
  // fail.
  for (std::size_t at; (at = p.bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
    p.lines.push_back(Cp437ToUtf8(p.bytes.substr(start, at - start)));
  EXPECT_EQ(start, p.bytes.size()) << "every line ends with CR LF";
  return p;
}

// The lines between the header's empty line and the three final ones.
std::vector<std::string> Body(const Printout& p) {
  // Two lines are dropped at the front and three at the back, so fewer than five would make the
  // iterators cross. The returned text matches no expected body, and the comparison fails with a
  // readable reason. Exactly five lines give an empty body.
  if (p.lines.size() < 5) return {"(printout too short)"};
  return {p.lines.begin() + 2, p.lines.end() - 3};
}

using Lines = std::vector<std::string>;

TEST(PrintText, ThePrintoutFrame) {
  Printout p = Print("Exercice (FABLE.LXO)", "Un mot.");
  EXPECT_EQ(p.bytes, "FABLE.LXO\r\n\r\nUn mot.\r\n\r\n\r\n\r\n");
}

TEST(PrintText, TextLinesAreTheDisplayLinesWithoutTheirBreaks) {
  // Lengths chosen around the width of 70. 65 letters, a space and "bbbb" make exactly 70, yet
  // "bbbb" moves to the next line. A word of 75 letters is cut into 70 and 5.
  const std::string a65(65, 'a'), a66(66, 'a'), z75(75, 'z');
  struct Case {
    const char* what;
    std::string text;
    Lines body;
  };
  const Case cases[] = {
      {"a last line of one character", "abc¶d", {"abc", "d"}},
      {"one character alone", "x", {"x"}},
      {"a line broken at a space leaves the space out", a65 + " bbbb cccc", {a65, "bbbb cccc"}},
      {"a run of spaces: the others begin the next line", a66 + "   bbb", {a66, "  bbb"}},
      {"paragraph ends and page breaks are never printed", "un¶deux♀trois¶", {"un", "deux", "trois"}},
      {"paragraph ends before a page break are reduced to one", "un¶¶¶♀deux", {"un", "", "deux"}},
      {"empty paragraphs are empty lines", "a¶¶¶b", {"a", "", "", "b"}},
      {"a word longer than the width is printed whole over two lines", z75 + " fin",
       {std::string(70, 'z'), "zzzzz fin"}},
      {"a trailing space before the end stays", "mot ", {"mot "}},
      {"code page 437 passes unchanged", "Où est l'élève ?", {"Où est l'élève ?"}},
  };
  for (const Case& c : cases) {
    Printout p = Print("T", c.text);
    EXPECT_EQ(Body(p), c.body) << c.what;
    // Looked for in the raw bytes, before any conversion to UTF-8.
    EXPECT_EQ(p.bytes.find_first_of(std::string("\x14\x0C\x04", 3)), std::string::npos) << c.what;
  }
}

TEST(PrintText, AnEmptyTextPrintsTheHeaderAndTheEmptyLinesOnly) {
  Printout p = Print("Vide", "");
  // Five line ends: the header, the empty line under it and the three final ones, with no line for
  // the text itself.
  EXPECT_EQ(p.bytes, "Vide\r\n\r\n\r\n\r\n\r\n");
}

TEST(PrintText, AnExerciseWithoutMarksIsUnderscoresSignsAndEmptyLines) {
  const std::string text =
      "Le corbeau, sur un arbre perché, tenait en son bec un fromage. Maître renard, par l'odeur "
      "alléché, lui tint à peu près ce langage :¶¶\" Hé ! bonjour ! \"♀Fin.";
  Printout p = Print("Fable (FABLE.LXO)", text, true);
  Lines body = Body(p);
  // The first paragraph wraps once and gives two lines, then come the empty paragraph, the spoken
  // line and "Fin.". The page break starts a new line without adding an empty one.
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[0], "__ _______, ___ __ _____ ______, ______ __ ___ ___ __ _______. ______");
  EXPECT_EQ(body[2], "");
  // "Hé" gives two underscores, one per character, because the accented letter is a single byte in
  // the buffer.
  EXPECT_EQ(body[3], "\" __ ! _______ ! \"");
  EXPECT_EQ(body[4], "___.");
  // Only the letters of words become gaps: what stands between them stays.
  for (const std::string& line : body)
    EXPECT_EQ(line.find_first_not_of("_ ,.:!'\""), std::string::npos) << line;
}

TEST(PrintText, TheExerciseSheetKeepsWhatIsMarked) {
  // The letters of marked words print as they are, those of the others as
  // "_"; punctuation and spaces always print, whatever their mark.
  Printout p = Print("E", "Oui, non. Si !", true, "^^^^^   ^^^");
  // The marks cover "Oui, " (bytes 0 to 4) and ". S" (8 to 10). "non" at 5 to 7 is unmarked and
  // becomes "___", and "Si" is split: S at 10 is kept, i at 11 becomes "_". The choice is made
  // letter by letter, not word by word.
  EXPECT_EQ(Body(p), Lines{"Oui, ___. S_ !"});
  Printout text = Print("E", "Oui, non. Si !", false, "^^^^^   ^^^");
  EXPECT_EQ(Body(text), Lines{"Oui, non. Si !"}) << "in the text view the marks do not show";
}

TEST(PrintText, TheHeaderInBothViews) {
  struct Case {
    const char* title;
    bool exercise;
    const char* header;
  };
  // The text view prints what stands between the first "(" and the next ")", or up to the end if
  // none closes it; without a parenthesis it prints the whole title. The exercise view prints the
  // title as it is.
  const Case cases[] = {
      {"EXO1 (FABLE.LXO)", false, "FABLE.LXO"},
      {"EXO1 (FABLE.LXO)", true, "EXO1 (FABLE.LXO)"},
      {"FABLE.LXO", false, "FABLE.LXO"},
      {"FABLE.LXO", true, "FABLE.LXO"},
      {"A (B) (C)", false, "B"},
      {"A (B", false, "B"},
      {"()", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    Printout p = Print(c.title, "x", c.exercise);
    ASSERT_FALSE(p.lines.empty());
    EXPECT_EQ(p.lines[0], c.header) << c.title << (c.exercise ? " (exercise)" : " (text)");
  }
}

// ---- Destinations ---------------------------------------------------------------

// The stand-in lp (support/fake_lp.h) first on PATH, the spooler as LPT1.
class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lp_.OnPath();
    SetPrinterDestination(PrinterKind::Spooler);
  }
  // The destination and LPDEST belong to the whole process; left as they are, they would carry
  // over into later tests.
  void TearDown() override {
    unsetenv("LPDEST");
    SetPrinterDestination(PrinterKind::Memory);
  }
  // Calls PrintText without a scripted run, so the bytes go to the spooler chosen in SetUp. The
  // result tells whether the printout was delivered.
  bool PrintDirectly(std::string_view title, std::string_view text, bool exercise = false) {
    LoadBuffer(text);
    FrameTitle = Cp437(title);
    Editor.modes.exercise = exercise;
    return PrintText();
  }
  std::vector<std::string> Jobs() const { return lp_.Inputs(); }

  FakeLp lp_;
};

TEST_F(SpoolerTest, EachPrintoutIsOneJobInUtf8WithItsTitle) {
  setenv("LPDEST", "PDF", 1);
  PrintDirectly("Leçon (FABLE.LXO)", "Le lièvre¶et la tortue");
  PrintDirectly("Leçon (FABLE.LXO)", "Rien ne sert de courir", true);
  std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u) << "one job per printout, handed over when it ends";
  // The same content as in the other destinations, but with LF in place of CR LF and accents in
  // UTF-8. The job's title is the printed header, so it changes with the view.
  EXPECT_EQ(jobs[0], "FABLE.LXO\n\nLe lièvre\net la tortue\n\n\n\n");
  EXPECT_EQ(jobs[1], "Leçon (FABLE.LXO)\n\n____ __ ____ __ ______\n\n\n\n");
  EXPECT_EQ(lp_.Args(0), "-s\n-t\nFABLE.LXO\n-o\ndocument-format=text/plain\n-\n");
  EXPECT_EQ(lp_.Args(1), "-s\n-t\nLeçon (FABLE.LXO)\n-o\ndocument-format=text/plain\n-\n");
  // LPDEST reaches lp unchanged, and PRINTER, which is not set, shows as empty.
  EXPECT_EQ(lp_.Env(0), "LPDEST=PDF\nPRINTER=\n") << "lp chooses the queue itself";
}

TEST_F(SpoolerTest, TheTitleReachesLpAsOneArgumentWithoutAShell) {
  // Printed in the exercise view on purpose: the text view would keep only "touch gotcha", the
  // part in parentheses, and the quotes, backquotes and star would never reach lp.
  PrintDirectly("$(touch gotcha) `x`; \"a b\" * (y)", "mot", true);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(lp_.Args(0),
            "-s\n-t\n$(touch gotcha) `x`; \"a b\" * (y)\n-o\ndocument-format=text/plain\n-\n");
  EXPECT_FALSE(lp_.folder().Exists("gotcha"));
  PrintDirectly("", "mot", true);
  EXPECT_EQ(lp_.Args(1), "-s\n-t\nLACUNIER\n-o\ndocument-format=text/plain\n-\n")
      << "an empty header gives the program's name";
}

TEST_F(SpoolerTest, AMissingFailingOrHangingLpIsAPrintoutNotDelivered) {
  lp_.Missing();
  EXPECT_FALSE(PrintDirectly("T", "mot")) << "no lp";
  EXPECT_NE(PrinterWrite("x"), kDosOk) << "no lp: the device reports an error";
  // The refused byte was not kept, so there is no job to hand over and ending it succeeds.
  EXPECT_EQ(PrinterEndJob(), kDosOk);

  lp_.OnPath();
  lp_.ExitWith(1);
  EXPECT_FALSE(PrintDirectly("T", "mot")) << "a failing lp";
  EXPECT_EQ(Jobs().size(), 1u) << "lp ran and failed";
  // The write is accepted because lp runs only at the end of the job. This is lp's second run, so
  // the hanging one below is the third, at index 2.
  EXPECT_EQ(PrinterWrite("x"), kDosOk);
  EXPECT_NE(PrinterEndJob(), kDosOk) << "the device reports lp's failure";

  // An lp that never returns is given up on, and it does not stay.
  lp_.ExitWith(0);
  lp_.Hang(true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PrintDirectly("T", "suspendu")) << "a hanging lp";
  // A generous bound: it shows that the wait for lp is limited, without fixing its exact length.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "lp was waited for";
  ASSERT_EQ(Jobs().size(), 3u);
  EXPECT_EQ(Jobs()[2], "T\n\nsuspendu\n\n\n\n") << "it had the whole printout";
  lp_.Hang(false);

  // The next printout goes through again.
  EXPECT_TRUE(PrintDirectly("T", "encore"));
  ASSERT_EQ(Jobs().size(), 4u);
  EXPECT_EQ(Jobs()[3], "T\n\nencore\n\n\n\n");
  // The hanging lp was stopped and reaped: not even a zombie is left.
  const pid_t hung = lp_.Pid(2);
  // Signal 0 delivers nothing and only asks whether the process exists. A zombie would still be
  // found and give 0, so ESRCH shows that the process was also waited for.
  EXPECT_EQ(kill(hung, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(SpoolerTest, AFailedPrintoutIsToldAndTheEditorGoesOn) {
  struct Case {
    const char* what;
    std::string path;
    int exitCode;
    bool hang;
    std::size_t jobs;  // lp runs per F10
    bool told;
  };
  const std::string withLp = lp_.PathWithLp();
  const Case cases[] = {
      {"no lp", lp_.PathWithoutLp(), 0, false, 0, true},
      {"a failing lp", withLp, 3, false, 1, true},
      {"a hanging lp", withLp, 0, true, 1, true},
      {"a working lp", withLp, 0, false, 1, false},
  };
  for (const Case& c : cases) {
    // lp is looked up on PATH, so this alone decides whether the case has one. It is set again for
    // each case because the previous value stays.
    setenv("PATH", c.path.c_str(), 1);
    lp_.ExitWith(c.exitCode);
    lp_.Hang(c.hang);
    const std::size_t before = Jobs().size();
    bool textChanged = false, marksChanged = false;
    std::string after;
    // F10 in the text view, a key (the message, when there is one), typing,
    // then F10 in the exercise view and ESC, which only closes the message.
    Script script;
    script.Mark("before").Ext(scan::F10).Mark("told");
    // Sent only when a message is waiting for a key. Without one, the space would be typed into
    // the text and "xmot" would no longer match.
    if (c.told) script.Key(' ');
    script.Type("x").Mark("typed").Ext(scan::F3).Ext(scan::F10).Mark("told again");
    // The same holds for ESC: it is sent only when there is a message to close. The last ESC of
    // the script is the one that leaves the editor.
    if (c.told) script.Esc();
    script.Mark("exercise").Esc();
    RunResult run = RunScripted(script, [&] {
      SetPrinterDestination(PrinterKind::Spooler);
      Editor.buffer.text.assign("mot");
      // One attribute per byte of "mot"; the two strings must keep the same length.
      Editor.buffer.attributes.assign(std::string(3, Unmarked));
      FrameTitle = "T";
      // The text starts at column 6 of row 5, where the typed text is read back below.
      EditText(6, 5, 15, 70, "", 6000, textChanged, marksChanged, ProgramServices());
      after = Editor.buffer.text.view();
    });
    lp_.Hang(false);
    // 27 spaces, 22 characters and 31 spaces make the full 80 columns, so the comparison also
    // shows that nothing else is left on the row.
    const std::string message = std::string(27, ' ') + "IMPRESSION IMPOSSIBLE." + std::string(31, ' ');
    for (const char* mark : {"told", "told again"}) {
      const Screenshot& shot = run.marks[mark];
      // Compared with c.told rather than simply expected, so a working lp must show no message,
      // just as a failing one must show it.
      EXPECT_EQ(shot.Row(14) == message, c.told) << c.what << ", " << mark << ": " << shot.Row(14);
      if (c.told) {
        EXPECT_EQ(shot.Bg(1, 15), 7) << c.what << ", " << mark;
      }
    }
    // The message is gone and what it covered is back.
    for (int row : {14, 15}) {
      EXPECT_EQ(run.marks["typed"].Row(row), run.marks["before"].Row(row)) << c.what << ", row " << row;
      for (int column : {1, 5, 80})
        EXPECT_EQ(run.marks["typed"].Attr(column, row), run.marks["before"].Attr(column, row)) << c.what;
    }
    EXPECT_FALSE(run.exited) << c.what;
    EXPECT_FALSE(run.scriptEnded) << c.what << ": the last ESC left the editor";
    // The typed x stands before "mot", and the buffer has gained a closing paragraph end (0x14).
    // The key that closed the message left nothing in the text.
    EXPECT_EQ(after, "xmot\x14") << c.what;
    EXPECT_TRUE(textChanged) << c.what;
    EXPECT_EQ(run.marks["typed"].Cells(6, 5, 9), "xmot♦") << c.what;
    EXPECT_EQ(run.marks["exercise"].Cells(1, 1, 14), " <F3> TEXTE   ") << c.what;
    // F10 is pressed twice, once in each view, hence twice the case's count. Without an lp both
    // sides are 0.
    EXPECT_EQ(Jobs().size() - before, c.jobs * 2) << c.what << ": one job tried per F10";
  }
}

TEST(PrinterFile, EveryPrintoutIsAppendedByteForByte) {
  HostFolder folder;
  folder.Write("out.prn", "before\n");
  SetPrinterDestination(PrinterKind::File, folder.At("out.prn"));
  // Twice, so that a second printout that emptied the file first would be noticed.
  for (int i = 0; i < 2; ++i) {
    LoadBuffer("Où ?¶");
    FrameTitle = "T";
    Editor.modes.exercise = false;
    PrintText();
  }
  // These tests have no fixture, so each one puts the destination back itself.
  SetPrinterDestination(PrinterKind::Memory);
  // The file receives code page 437 as it is (0x97 is ù) with CR LF, unlike lp. The paragraph end
  // that closes the text adds no empty line.
  const std::string one = "T\r\n\r\nO\x97 ?\r\n\r\n\r\n\r\n";
  EXPECT_EQ(folder.Read("out.prn"), "before\n" + one + one);
}

TEST(PrinterFile, AFileThatCannotBeWrittenIsAPrintoutNotDelivered) {
  HostFolder folder;
  SetPrinterDestination(PrinterKind::File, folder.At("missing/out.prn"));
  LoadBuffer("mot");
  FrameTitle = "T";
  Editor.modes.exercise = false;
  EXPECT_FALSE(PrintText());
  // The missing folder is not created either.
  EXPECT_FALSE(folder.Exists("missing/out.prn"));
  EXPECT_NE(PrinterOpen(), kDosOk);
  // A destination that works again takes the next printout whole.
  SetPrinterDestination(PrinterKind::File, folder.At("out.prn"));
  // The buffer is not loaded again: a failed printout leaves the text as it was.
  EXPECT_TRUE(PrintText());
  SetPrinterDestination(PrinterKind::Memory);
  EXPECT_EQ(folder.Read("out.prn"), "T\r\n\r\nmot\r\n\r\n\r\n\r\n");
}

TEST(PrinterFile, APipeWhoseReaderLeftIsAWriteErrorNotAStop) {
  HostFolder folder;
  const std::string fifo = folder.At("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SetPrinterDestination(PrinterKind::File, fifo);
  // A plain open for writing would wait here until a reader came.
  EXPECT_NE(PrinterWrite("x"), kDosOk) << "no reader: refused at once, without blocking";
  // O_NONBLOCK lets the reader open the pipe although no writer is there yet.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(PrinterWrite("debut"), kDosOk);
  char got[8] = {};
  // The five bytes of "debut" are there before PrinterEndJob: a file destination is written at
  // once, whereas the spooler's text waits for the end of the printout.
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  close(reader);
  // With the reader gone, the write would raise SIGPIPE, which by default ends the process; the
  // caller must get an error instead.
  EXPECT_NE(PrinterWrite("suite"), kDosOk);
  PrinterEndJob();
  SetPrinterDestination(PrinterKind::Memory);
}

TEST(PrinterFile, APipeThatTakesNothingIsGivenUpOn) {
  HostFolder folder;
  const std::string fifo = folder.At("printer.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // there, but it never reads
  ASSERT_GE(reader, 0);
  SetPrinterDestination(PrinterKind::File, fifo);
  const auto start = std::chrono::steady_clock::now();
  // More than a pipe holds: a blocking write would never return.
  EXPECT_NE(PrinterWrite(std::string(1 << 20, 'x')), kDosOk);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  PrinterEndJob();
  // Once the reader takes the bytes, the next printout goes through.
  char drain[4096];
  // The reader doesn't block, so read returns 0 or -1 once the pipe is empty and the loop ends,
  // even if the writer still has the pipe open.
  while (read(reader, drain, sizeof drain) > 0) {
  }
  EXPECT_EQ(PrinterWrite("suite"), kDosOk);
  EXPECT_EQ(PrinterEndJob(), kDosOk);
  // Exactly the five bytes of "suite": nothing left over from the abandoned printout is sent ahead
  // of it.
  EXPECT_EQ(read(reader, drain, sizeof drain), 5);
  close(reader);
  SetPrinterDestination(PrinterKind::Memory);
}

TEST(PrinterFile, TheEnvironmentChoosesTheDestination) {
  HostFolder folder;
  // A value that is a path selects the file destination. The variable takes effect only when
  // ConfigurePrinterFromEnvironment is called, so it is set first.
  setenv("LACUNIER_PRINTER", folder.At("env.prn").c_str(), 1);
  ConfigurePrinterFromEnvironment();
  EXPECT_EQ(PrinterOpen(), kDosOk);
  LoadBuffer("mot");
  FrameTitle = "T";
  Editor.modes.exercise = false;
  PrintText();
  EXPECT_EQ(folder.Read("env.prn"), "T\r\n\r\nmot\r\n\r\n\r\n\r\n");
  // Removed along with the destination, so that a later test that reads the environment does not
  // find this folder's path.
  unsetenv("LACUNIER_PRINTER");
  SetPrinterDestination(PrinterKind::Memory);
}

}  // namespace
