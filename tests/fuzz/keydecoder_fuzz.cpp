// The terminal input decoder on arbitrary bytes. Besides what the sanitizers
// catch: every mouse cell lies within what a terminal can report, nothing
// stays pending after a flush, and the same bytes give the same events
// however the reads split them, as long as they arrive at the same moment.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keydecoder.h"
#include "fuzz_support.h"

namespace {

void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    if (e.kind != InputEvent::Kind::Mouse) continue;
    fuzz::Check(e.mouse.column >= 1 && e.mouse.column <= 9999, "mouse column out of range");
    fuzz::Check(e.mouse.row >= 1 && e.mouse.row <= 9999, "mouse row out of range");
    fuzz::Check(e.mouse.button <= 2, "mouse button out of range");
  }
}

// Some key strings a terminfo entry could declare, so that learned strings
// meet the built-in tables.
const std::vector<KeyString>& Learned() {
  static const std::vector<KeyString> strings = {
      {"\x1b[11~", {0, 59, 0}},  {"\x1bOP", {0, 59, 0}}, {"\x1b[[A", {0, 59, 0}},
      {"\x1b[2~", {0, 82, 0}},   {"\x1b[1~", {0, 71, 0}}, {"\x1b[4~", {0, 79, 0}},
      {"\x1b[Z", {0, 15, 0x02}}, {"\x1b", {27, 1, 0}},
  };
  return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  DecoderOptions options;
  options.eightBitMeta = (mode & 1) != 0;

  // All at once, then one byte per read: the same events.
  KeyDecoder whole(options), split(options);
  if (mode & 2) {
    whole.Learn(Learned());
    split.Learn(Learned());
  }
  std::vector<InputEvent> a, b;
  whole.Feed(bytes, 0, a);
  whole.Flush(a);
  for (char c : bytes) split.Feed(std::string_view(&c, 1), 0, b);
  split.Flush(b);
  fuzz::Check(!whole.Pending() && !split.Pending(), "still pending after a flush");
  fuzz::Check(a == b, "events depend on how the reads split the bytes");
  CheckEvents(a);

  // Reads spread over time: the mode's high bits give each read's length and
  // the delay before it, so that timeouts fire in the middle of sequences.
  KeyDecoder timed(options);
  std::vector<InputEvent> c;
  uint64_t now = 0;
  std::size_t at = 0;
  uint32_t state = mode;
  while (at < bytes.size()) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = 1 + (state >> 16) % 8;
    now += (state >> 8) % 4 == 0 ? (state >> 20) % 1200 : 0;
    if (timed.Pending() && now >= timed.Deadline()) timed.Expire(now, c);
    timed.Feed(bytes.substr(at, length), now, c);
    at += length;
  }
  timed.Flush(c);
  fuzz::Check(!timed.Pending(), "still pending after a flush");
  CheckEvents(c);
  return 0;
}
