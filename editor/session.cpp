#include "editor/session.h"

// Constant-initialized: the buffers' pages are not touched before they are
// written.
constinit EditSession Editor;
