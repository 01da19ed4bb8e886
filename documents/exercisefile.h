// The exercise file: a header naming the text file (with the rules code after
// a pound sign when the exercise carries rules), then one mark record per
// marked word, "£page£line£word". A record without the leading pound sign is
// a word: every token of the page equal to it is selected.
#pragma once

#include <string_view>

#include "console/bstring.h"
#include "documents/readerror.h"
#include "documents/textstore.h"

constexpr int kHeaderChars = 20;
constexpr char kPound = '\x9C';  // £ in code page 437

// "£page£line£word".
Str<kRecordChars> FormatMarkRecord(int page, int line, int word);

// Opens Doc.openName in Doc.dir; Doc.openName becomes the name the folder has
// for the file. On the first page a missing name is tried with its last
// character replaced by "E", then by "X"; an exercise file (".LXE", ".LXX",
// lines ending in CR LF or LF) is read here, header and records, and its
// text file is opened in its place: the first of the header's name, the
// same with ".LXO", then ".LXD", that carries its own name, beside the
// exercise. Doc.openName then names the text file left open in DocumentFile.
struct OpenResult {
  // The document cannot be opened or read: it is to be abandoned.
  ReadProblem failure;
  // The exercise's records stopped being readable: those read so far are
  // kept, and the text is opened all the same.
  ReadProblem records;
};
OpenResult OpenDocumentFile(bool first);

// Selects in the page grid the words the records name for this page.
void ApplyMarkRecords(PageGridRecord& grid, int page);

// Writes the header (Doc.textName, the text's name without folder, and the
// rules code when the document carries rules) and one record per marked
// word of the store. False when the file
// could not be created or written; the old file is then left as it was.
// textFolder goes in front of the text's name in the header.
bool WriteExerciseFile(std::string_view path, std::string_view textFolder = {});
