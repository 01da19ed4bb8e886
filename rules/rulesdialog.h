// The rules definition dialog: seven questions in a box titled "  CHOIX : ",
// each proposing the current value, then start again or confirm.
#pragma once

// Edits the rules in place; on confirmation rebuilds rulesCode and marks
// the rules attached to the document. Opened only from the summary, whose
// mouse reset tells whether the mouse is used.
struct RulesRecord;
void DefineRules(RulesRecord& rules, bool mouse);
