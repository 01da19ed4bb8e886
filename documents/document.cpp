#include "documents/document.h"

#include "rules/rulesrecord.h"

Document Doc;

bool DocumentDirty() { return Doc.textChanged || Doc.marksChanged || RulesAttached; }

bool WorkUnsaved() { return Doc.open && DocumentDirty(); }
