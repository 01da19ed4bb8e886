#include "rules/rulessummary.h"

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/mouse.h"
#include "rules/rulesbox.h"
#include "rules/rulesdialog.h"
#include "rules/rulesrecord.h"
#include "screen/pointer.h"
#include "screen/screenarea.h"


namespace {

const std::string kBlankLine = BoxMiddle();

// Row 14: how many consultations of how many seconds; always 62 wide.
std::string CountLine(int consultations, int seconds) {
  std::string line = Cp437(" ║    ") + std::to_string(consultations) + " fois pendant " +
                     std::to_string(seconds) + " seconde";
  if (seconds > 1) line += "s";
  line += ".";
  if (seconds == 1) line += " ";
  if (seconds < 10) line += " ";
  return line + std::string(18, ' ') + "          " + Cp437("║");
}

void DrawSummary(const RulesRecord& r) {
  SetWindow(11, 8, 73, 18);  // the shadow
  SetBackground(8);
  ClearWindow();
  SetCursorVisible(false);
  SetWindow(9, 7, 71, 17);
  SetBackground(7);
  ClearWindow();
  SetTextColour(0);

  const bool consult = r.consultations > 0;
  const std::string lines[] = {
      BoxTop("  REGLES : ", 24, 24),
      kBlankLine,
      Cp437(r.placedWord ? " ║                  PRINCIPE : MOT PLACE                     ║"
                         : " ║                  PRINCIPE : DECOUVERTE                    ║"),
      Cp437(r.symbolScreen ? " ║  - La ponctuation sera présente et les mots symbolisés ;  ║"
                           : " ║  - Vous travaillerez sur un écran vide ;                  ║"),
      Cp437(r.letterGroups ? " ║  - Vous pourrez proposer des groupes de lettres ;         ║"
                           : " ║  - Vous devrez proposer des mots entiers ;                ║"),
      Cp437(r.initialDisplay ? " ║  - Vous lirez le texte avant de commencer ;               ║"
                             : " ║  - Vous ne verrez pas le texte avant de commencer ;       ║"),
      Cp437(consult ? " ║  - Pendant le travail, vous pourrez consulter le texte    ║"
                    : " ║  - Vous ne consulterez pas le texte pendant l'exercice.   ║"),
      consult ? CountLine(r.consultations, r.consultSeconds) : kBlankLine,
      kBlankLine,
      Cp437(" ║ REDEFINIR : F1       ANNULER : ESC     ACCEPTER : ENTREE  ║"),
      BoxBottom(),
  };
  for (const std::string& line : lines) {
    if (&line != &lines[0]) WriteLine();
    WriteText(line);
  }
}

// Waits for a key, or a left click when a mouse is present; true for a click.
bool AwaitKeyOrClick(bool mouse) {
  for (;;) {
    if (mouse && LeftButtonDown()) return true;
    if (KeyWaiting()) return false;
  }
}

enum class Answer { Close, Redefine };

Answer ReadAnswer(bool mouse) {
  if (mouse) ShowPointer();
  if (AwaitKeyOrClick(mouse)) {
    Cell cell = ClickCell();
    HidePointer();
    // From just right of the R of REDEFINIR into ANNULER.
    bool onRedefine = cell.row == 15 && cell.column >= 12 && cell.column <= 36;
    return onRedefine ? Answer::Redefine : Answer::Close;
  }
  switch (ReadKey()) {
    case 27:
      RulesLoaded = false;
      RulesAttached = false;
      return Answer::Close;
    case 13:
      RulesAttached = true;
      return Answer::Close;
    case 0:
      return ReadKey() == 59 ? Answer::Redefine : Answer::Close;  // F1
    case 59:  // ";", the character of F1's scan code
      return Answer::Redefine;
    default:
      return Answer::Close;
  }
}

}  // namespace

void ShowRules(RulesRecord& rules, void (*readSettings)()) {
  // Every redefinition starts the summary over, in this loop: nothing nests.
  for (;;) {
    // A mouse is the summary's when its own reset finds one; the definition
    // dialog goes by the same answer.
    const bool mouse = ResetMouse();
    if (!RulesLoaded && !RulesAttached) {
      // The message about a missing settings file crosses the editor's
      // frame, which nobody redraws: what it covered is put back.
      SaveTextArea();
      readSettings();
      RestoreTextArea();
    }
    ParseRulesCode(rules);
    DrawSummary(rules);
    if (ReadAnswer(mouse) == Answer::Close) return;
    DefineRules(rules, mouse);
  }
}
