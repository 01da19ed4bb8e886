// The document the main loop is working on: its folder, its names, its
// change flags, its rules, its text with its marks and its exercise file's
// records. It lives for the whole run; a new document is a new record.
#pragma once

#include "console/bstring.h"
#include "documents/storerecords.h"
#include "rules/rulesrecord.h"

// Everything of a document but its text and records.
struct DocumentState {
  // The folder of the document, a full path ending with a backslash: the
  // one it was opened from (its text's, for an exercise), or the one it was
  // last saved to when a folder was typed in the save dialog. Its text and
  // its exercise are read and written there; choosing a word list never
  // moves it.
  Str<255> dir;
  // The name from the open dialog without its folder, then the name
  // actually looked up; after loading, the name of the text file that was
  // read, as the folder has it.
  Str<30> openName;
  // The text file's name (no directory): its name when saved and its
  // scrambling key.
  Str<255> textName;
  // The exercise file's name; empty while the document has none.
  Str<25> exerciseName;
  // An exercise whose header names its text in another folder: the folder
  // it was read from, where it is saved again, and the header's folder as
  // it was read, which it keeps. Both empty for an exercise beside its
  // text, and once the text is saved into a typed folder (the exercise
  // follows it there).
  Str<255> exerciseDir;
  Str<255> headerFolder;
  // No file was found for the chosen name: the document starts empty.
  bool isNewText = false;
  // The title drawn in the editor frame.
  Str<30> title;
  // Set by the editor when the text or the marks were changed.
  bool textChanged = false;
  bool marksChanged = false;
  // The last page of the text file being loaded, raised by ReadPage while
  // the file has more pages (0 before the first page is read).
  int lastPage = 0;
  // In memory: loaded, and not yet left.
  bool open = false;
  // Its exercise rules, as rulesCode reads.
  RulesRecord rules;
};

struct Document : DocumentState {
  constexpr Document(TextStoreRecord& s, MarkRecordTable& r) : store(s), records(r) {}
  // A new document: the state is replaced, the store and the records are
  // emptied in place.
  Document& operator=(const DocumentState& fresh) {
    DocumentState::operator=(fresh);
    store.Clear();
    records.Clear();
    return *this;
  }
  // Records of their own, constant-initialized, so that their memory costs
  // nothing until it is written.
  TextStoreRecord& store;
  MarkRecordTable& records;  // Records[1..RecordCount], of the exercise being loaded
};
extern Document Doc;

// Whether the document has unsaved changes (text, marks or attached rules).
bool DocumentDirty();

// Whether a document is open with unsaved changes: then nothing may end the
// program without the teacher's word.
bool WorkUnsaved();
