// Loading the document Doc.openName names, in Doc.dir, page by page into
// the text store, as the main loop and the command-line exports do. Nothing
// is shown: what went wrong is returned, for the caller to tell.
#pragma once

#include "documents/readerror.h"

struct LoadResult {
  // The exercise's records stopped being readable: those read are kept and
  // the load went on.
  ReadProblem records;
  // The load stopped here: the document is to be abandoned.
  ReadProblem failure;
  bool ok() const { return !failure; }
};

// Nothing is read when Doc.isNewText: the store gets empty pages.
LoadResult ReadDocumentPages();

// The document as a new run has it: no names, no folder, an empty store,
// page grid and record table, no rules, nothing changed.
void ClearDocument();
