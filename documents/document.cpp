/*
 * Holds the working document in static storage and tells whether it has unsaved changes.
 */
#include "documents/document.h"

#include "rules/rulesrecord.h"

namespace {
constinit TextStoreRecord Store;
constinit MarkRecordTable Records;
}  // namespace

constinit Document Doc{Store, Records};

bool DocumentDirty() { return Doc.textChanged || Doc.marksChanged || RulesAttached; }

// Change flags count only while the document is open.
bool WorkUnsaved() { return Doc.open && DocumentDirty(); }
