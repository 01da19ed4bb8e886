// The text file of a document: every line scrambled with the file's own name
// as key, the first line carrying that name in front of the text, and the
// page reader that fills the page grid while a document is loaded.
#pragma once

#include <string_view>

#include "console/bstring.h"
#include "console/dos.h"
#include "documents/readerror.h"
#include "editor/textchars.h"  // the characters a line keeps

// The character shift keyed by key (1 to 255 characters): the result has the
// length of text and never holds a CR.
Str255 Scramble(std::string_view text, std::string_view key);
void Unscramble(Str255& text, std::string_view key);

// A line as the writer stores it: scrambled, after a blank was added to a
// line holding the one character its length cannot carry (the code 256
// minus the length, which would read back as a CR), and to a line that ends
// in blanks as such a padded line does; ReadTextLine takes that blank off
// again.
Str255 EncodeTextLine(std::string_view text, std::string_view key);

// Writes Lines[1..LineCount] of the store to path, scrambled with key (the
// file's name without directory); the first line carries the key in front.
// False when the file could not be created or written: the old file, if
// any, is then left as it was.
bool WriteTextFile(std::string_view path, std::string_view key);

// The text file being loaded, opened by OpenDocumentFile.
extern TextFile DocumentFile;
void CloseDocumentFile();

// True while DocumentFile has lines left. A read error ends the file too:
// then `error` is Unreadable.
bool DocumentLinesLeft(ReadError& error);

// Reads the next line of DocumentFile, decodes it with the reading key
// (Doc.openName without drive or directory), removes the name from the first
// line of the file and drops the characters outside TextFileChars. A first
// line that does not begin with its own name is WrongFile. At the end of the
// file the line is empty. Unreadable after a read error.
ReadError ReadTextLine(Str255& line, bool firstOfFile);

// Cuts the first token off line: a run of blanks and separators, or a word.
void NextToken(Str255& line, Str255& token);

// With DocumentFile open at its start and the grid empty, fills the grid with
// page `page` (1..10) and sets Doc.lastPage. An error means the document is to
// be abandoned.
struct PageGridRecord;
ReadError ReadPage(PageGridRecord& grid, int page);
// How many of the lines of the page last read the file holds (15 when it
// goes on past the page).
extern int PageLinesInFile;
// Whether the lines of the store's page that holds line `lines` are empty
// before it, and that line holds blanks at most.
bool BlankLastPage(int lines);
