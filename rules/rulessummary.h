// The rules summary: the rules of the current document as sentences for the
// pupil, in a box titled "  REGLES : ". ENTER accepts them for the document,
// ESC drops them, F1 (or a click on its label) redefines them.
#pragma once

struct RulesRecord;

// Shows the rules and handles the answer; after a redefinition the summary
// starts over. When the document carries no rules, readSettings is asked
// first for those of LACUNEX.CFG (its caller tells the teacher when there
// are none). On return the text cursor is hidden and the window is the
// summary's box: the caller sets its own window and colours and redraws.
void ShowRules(RulesRecord& rules, void (*readSettings)());
