// What a reader of the document's files tells instead of showing it: the
// spine decides what the teacher sees.
#pragma once

#include <cstdint>

#include "console/bstring.h"

enum class ReadError : uint8_t {
  None,
  NotFound,    // no file of that name (or none that carries its own name)
  Unreadable,  // there, but it cannot be read (or no longer)
  WrongFile,   // a text file whose first line does not carry its own name
};

// A read that went wrong, and the file it was about as the folder has it.
struct ReadProblem {
  ReadError error = ReadError::None;
  Str<30> name;
  explicit operator bool() const { return error != ReadError::None; }
};
