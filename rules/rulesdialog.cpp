#include "rules/rulesdialog.h"

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "rules/rulesbox.h"
#include "rules/rulesrecord.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"

namespace {

constexpr int kAnswerColumn = 50;  // after a 49-character prompt
constexpr int kValueColumn = 35;   // after the 34-character duration prompt
constexpr uint8_t kEnter = 13;

// One key of a question: an extended key counts as the character of its
// scan code, but for Down, which answers like ENTER.
uint8_t ReadQuestionKey() {
  uint8_t key = ReadKey();
  if (key == 0) {
    key = ReadKey();
    if (key == 80) key = kEnter;
  }
  return key;
}

uint8_t ReadOneOf(std::string_view keys) {
  for (;;) {
    uint8_t key = ReadQuestionKey();
    if (key == kEnter || keys.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

void DrawBox() {
  SetWindow(11, 8, 73, 18);
  SetCursorVisible(true);
  SetBackground(7);
  ClearWindow();
  SetTextColour(8);
  WriteLine(BoxTop("  CHOIX : ", 24, 25));
  for (int row = 9; row <= 17; ++row) WriteLine(BoxMiddle());
  WriteText(BoxBottom());
  SetWindow(18, 9, 70, 18);
  WriteLine();
}

// A choice between two values: the prompt with its two initials in white,
// the letter of the value shown at column 50.
struct Choice {
  const char* before;   // up to the first initial
  char first;
  const char* between;  // between the initials
  char second;
  const char* after;
  char trueLetter;
  char falseLetter;
  const char* keys;     // accepted besides ENTER
  bool RulesRecord::*field;
};

const Choice kChoices[] = {
    {"- PRINCIPE : ", 'D', "écouverte ou mot ", 'P', "lacé ?           ", 'P', 'D', "DPdp",
     &RulesRecord::placedWord},
    {"- Ecran ", 'V', "ide ou ", 'S', "ymboles ?                       ", 'S', 'V', "SVvs",
     &RulesRecord::symbolScreen},
    {"- ", 'G', "roupes de lettres ou ", 'M', "ots entiers ?           ", 'G', 'M', "gmGM",
     &RulesRecord::letterGroups},
    {"- Affichage initial (", 'O', "/", 'N', ") ?                      ", 'O', 'N', "onON",
     &RulesRecord::initialDisplay},
};

void WriteInitial(char c) {
  SetTextColour(15);
  WriteChar(c);
  SetTextColour(8);
}

void AskChoice(RulesRecord& r, const Choice& q, int row) {
  bool& value = r.*q.field;
  auto showValue = [&] {
    GoTo(kAnswerColumn, row);
    WriteChar(value ? q.trueLetter : q.falseLetter);
  };
  WriteText(Cp437(q.before));
  WriteInitial(q.first);
  WriteText(Cp437(q.between));
  WriteInitial(q.second);
  WriteText(Cp437(q.after));
  showValue();
  uint8_t key;
  for (;;) {
    GoTo(kAnswerColumn, row);
    key = ReadQuestionKey();
    if (key == ' ') {
      value = !value;
      showValue();
    }
    if (key == kEnter || std::string_view(q.keys).find(static_cast<char>(key)) != std::string_view::npos) break;
  }
  // A letter chooses; ENTER keeps what is shown.
  bool chosen = key != kEnter && (key & ~0x20) == q.trueLetter;
  value = chosen || (value && key == kEnter);
  showValue();
  WriteLine();
}

const std::string kDurationPrompt = Cp437("    Durée  (+ - puis <ENTREE>) :  ");

// Counts value up or down within [low, high] until ENTER, showing it at
// column `column` of `row` after each key.
void AdjustValue(int16_t& value, int low, int high, int column, int row,
                 std::string (*text)(int)) {
  for (;;) {
    GoTo(column, row);
    uint8_t key = ReadOneOf("+-");
    if (key == '+' && value < high) ++value;
    if (key == '-' && value > low) --value;
    WriteText(text(value));
    if (key == kEnter) return;
  }
}

// 11 characters wide either way, so each rewrite covers the last.
std::string ReadingText(int tens) {
  return tens == 10 ? Cp437("à volonté  ") : std::to_string(tens * 10) + " secondes";
}

std::string SecondsText(int seconds) {
  return std::to_string(seconds) + " seconde" + (seconds > 1 ? "s" : "");
}

void AskQuestions(RulesRecord& r) {
  for (int i = 0; i < 4; ++i) AskChoice(r, kChoices[i], i + 2);
  int row = 6;
  if (r.initialDisplay) {
    if (r.displayTens == 0) r.displayTens = 10;  // 10 stands for unlimited here
    WriteText(kDurationPrompt + ReadingText(r.displayTens));
    AdjustValue(r.displayTens, 1, 10, kValueColumn, row, [](int v) { return ReadingText(v) + "\r\n"; });
    ++row;
  }
  if (r.displayTens == 10) r.displayTens = 0;

  WriteLine(Cp437("- Consultations autorisées (+ - puis <ENTREE>) : ") + std::to_string(r.consultations));
  AdjustValue(r.consultations, 0, 9, kAnswerColumn, row, [](int v) { return std::to_string(v) + " "; });
  WriteLine();
  ++row;
  if (r.consultations > 0) {
    WriteText(kDurationPrompt + SecondsText(r.consultSeconds));
    AdjustValue(r.consultSeconds, 1, 10, kValueColumn, row, [](int v) { return SecondsText(v) + " "; });
  }
}

// True to start again, false to confirm.
bool AskStartAgain(bool mouse) {
  SetCursorVisible(false);
  GoTo(1, 9);
  SetTextColour(8);
  WriteText("RECOMMENCER : <ESC>              OK : AUTRE TOUCHE");
  if (mouse) ShowPointer();
  for (;;) {
    if (mouse && LeftButtonDown()) {
      Cell cell = ClickCell();
      return cell.row == 16 && cell.column >= 17 && cell.column <= 35;
    }
    // Of an extended key only the NUL is taken: its scan code is the first
    // key the summary reads when it comes back.
    if (KeyWaiting()) return ReadKey() == 27;
  }
}

}  // namespace

void DefineRules(RulesRecord& rules, bool mouse) {
  do {
    DrawBox();
    AskQuestions(rules);
  } while (AskStartAgain(mouse));
  FormatRulesCode(rules);
  RulesAttached = true;
}
