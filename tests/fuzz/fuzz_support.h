// What every fuzz target shares: a scratch folder as drive C:, the program's
// document state put back to its start between inputs, and runs on the
// scripted console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/scripted/scripted.h"
#include "program/mainloop.h"

namespace fuzz {

// The host folder that is drive C: for every run of this process; made on
// first use, removed when the process ends.
const std::string& Drive();
// Replaces the drive's contents by nothing.
void EmptyDrive();
void WriteDriveFile(std::string_view name, std::string_view bytes);

// The state a process starts with: ResetProgramState, from tests/support.
using ::ResetProgramState;

// Runs program on the scripted console with Drive() as drive C:.
RunResult Run(const Script& script, const std::function<void()>& program);

// A document loaded page by page as the main loop does; false when the
// program refused or abandoned it.
bool LoadDocumentAsMainLoop(std::string_view name);

// The document's invariants after any load or edit; traps when one fails.
void CheckTextStore();
void CheckEditBuffer(bool finished);

// Reads the fuzz input front to back; past its end every read gives 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view Rest() {
    std::string_view r(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return r;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Turns fuzz bytes into script steps, up to maxSteps of them: typed
// characters (ASCII, the accented letters of code page 437, control codes),
// extended keys with any scan code and shift state, Enter and Shift+Enter,
// and mouse presses, moves, releases and clicks at cells on and off the
// screen (a terminal reports columns and rows up to 9999).
void AppendEvents(Bytes& in, Script& script, int maxSteps);

// Traps with a message: a fault the sanitizers would not see.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz
