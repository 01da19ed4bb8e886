/*
 * Puts the program's globals back to their starting values, so that one run in a process does not
 * see what an earlier run left.
 */
#include "support/program_state.h"

#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/marking.h"
#include "files/workdir.h"
#include "rules/rulesrecord.h"

void ResetProgramState() {
  // Assigning a fresh record resets all its fields at once, whereas a separate global needs a line
  // of its own here.
  TextStore = TextStoreRecord();
  PageGrid = PageGridRecord();
  ClearRecordTable();
  OpenName.clear();
  TextName.clear();
  ExerciseName.clear();
  IsNewText = false;
  DocumentTitle.clear();
  TextChanged = false;
  MarksChanged = false;
  lastPage = 0;
  WorkDir.clear();
  ExerciseRules = RulesRecord();
  rulesCode.clear();
  RulesLoaded = false;
  RulesAttached = false;
  EditBuffer = EditBufferRecord();
  Clipboard = ClipboardRecord();
  FrameTitle.clear();
  ExerciseMode = false;
  InvertFlag = false;
}
