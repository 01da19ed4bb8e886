// The rules definition dialog: seven questions in a box titled "  CHOIX : ",
// each proposing the current value, then start again or confirm.
#pragma once

// Edits ExerciseRules in place; on confirmation rebuilds rulesCode and marks
// the rules attached to the document. Opened only from the summary, whose
// mouse reset tells whether the mouse is used.
void DefineRules(bool mouse);
