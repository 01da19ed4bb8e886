#include "editor/session.h"

namespace {
// Constant-initialized to zeros: their pages are not touched before they are
// written.
constinit EditBufferRecord Buffer;
constinit ClipboardRecord Clipboard;
}  // namespace

constinit EditSession Editor{Buffer, Clipboard};
