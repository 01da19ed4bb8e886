// The terminal's input decoder: turns the bytes a terminal sends (UTF-8
// text, control codes, CSI and SS3 key sequences with modifier parameters,
// xterm's modifyOtherKeys and the kitty keyboard protocol's CSI u forms, SGR
// mouse reports, bracketed paste) into BIOS key presses and mouse-driver
// events; control strings (OSC, DCS, APC, PM, SOS) are dropped whole. It is a pure function of the bytes and their arrival times: the
// terminal back end reads the bytes, feeds them in and waits for the deadline
// when a lone ESC (or a sequence cut short) is still undecided.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

// Shift-state bits of the BIOS keyboard flags, as KeyEvent.shift carries them.
constexpr uint8_t kShiftBit = 0x02;  // left Shift: the one a terminal's Shift becomes
constexpr uint8_t kCtrlBit = 0x04;
constexpr uint8_t kAltBit = 0x08;

// A lone ESC becomes the Esc key when no byte follows within this time.
constexpr int kEscapeTimeoutMs = 40;
// A sequence begun but not finished (ESC [ 1 ; 5, half a UTF-8 character) is
// given longer: nothing else starts that way, and dropping it early would let
// its rest arrive as typed text.
constexpr int kSequenceTimeoutMs = 300;
// A control string (ESC ] ... BEL, ESC P ... ESC \ and their kin) is dropped
// as it comes; one whose end never comes is over after kSequenceTimeoutMs of
// silence, or after this many bytes, so that no stream can hold the keyboard.
constexpr int kMaxStringBytes = 65536;
// A paste whose end marker never comes is closed after this much silence, so
// that the keyboard cannot stay stuck in paste mode.
constexpr int kPasteTimeoutMs = 1000;

// Refused: a character was typed or pasted that code page 437 has no byte
// for and that has no obvious stand-in (À gives A, œ gives oe, ’ gives ',
// … gives ...): the back end rings the bell for it, once for a whole batch
// and once for a whole paste.
struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse, Refused } kind = Kind::Key;
  KeyEvent key{};
  MouseEvent mouse{};
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// A key string the terminal itself declares (from terminfo), with its key.
struct KeyString {
  std::string bytes;
  KeyEvent key;
};

// The terminfo capabilities worth learning and the key each one names.
struct TerminfoKey {
  const char* capability;
  KeyEvent key;
};
const std::vector<TerminfoKey>& TerminfoKeys();

struct DecoderOptions {
  // Bytes 80h-FFh are a meta bit (Alt plus the low seven bits) rather than
  // UTF-8: for a terminal that is not driven in UTF-8 and declares a meta key.
  bool eightBitMeta = false;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderOptions options = {});

  // Adds the terminal's own key strings; they take precedence over the
  // built-in tables. Strings that do not begin with ESC are ignored (single
  // bytes keep their meaning).
  void Learn(const std::vector<KeyString>& strings);

  // Decodes bytes that arrived at nowMs, appending the events they complete.
  // Anything still undecided from an earlier call whose deadline has passed
  // is settled first.
  void Feed(std::string_view bytes, uint64_t nowMs, std::vector<InputEvent>& out);

  // Sets the arrival time of the bytes last fed, for a caller that reads
  // the clock only when something is left pending (Feed was given any time
  // while nothing was pending).
  void SetArrival(uint64_t nowMs) { lastByteMs_ = nowMs; }

  // True while bytes (or an open paste or control string) wait for more input or for Deadline().
  bool Pending() const;
  // When Flush is due: the arrival of the last byte plus the timeout that the
  // undecided bytes call for. Meaningless while nothing is pending.
  uint64_t Deadline() const;
  // Settles what is undecided as if no more bytes were coming: a lone ESC
  // becomes Esc, ESC O becomes Alt+O, anything else incomplete is dropped,
  // an open paste is closed, an open control string dropped.
  void Flush(std::vector<InputEvent>& out);
  // Flush, when nowMs has reached the deadline.
  void Expire(uint64_t nowMs, std::vector<InputEvent>& out);

 private:
  enum class Step : uint8_t { Done, NeedMore };
  Step DecodeOne(std::size_t& i, bool final, std::vector<InputEvent>& out);
  Step DecodeEscape(std::size_t& i, bool final, std::vector<InputEvent>& out);
  Step DecodePasteByte(std::size_t& i, bool final, std::vector<InputEvent>& out);
  Step DecodeStringBytes(std::size_t& i, bool final);
  void OpenString();
  Step DecodeCharacter(std::size_t& i, bool final, std::vector<InputEvent>& out);
  void PushText(char32_t cp, uint8_t modifiers, std::vector<InputEvent>& out);
  void LegacyMouse(int b, int x, int y, std::vector<InputEvent>& out);
  void Decode(bool final, std::vector<InputEvent>& out);

  DecoderOptions options_;
  std::vector<KeyString> learned_;
  std::string pending_;
  uint64_t lastByteMs_ = 0;
  bool inPaste_ = false;
  bool pasteAfterCr_ = false;
  bool pasteRefused_ = false;  // this paste has had its refusal
  bool inString_ = false;  // inside a control string: everything is dropped
  int stringBytes_ = 0;
  uint8_t lastButton_ = 0;  // for legacy mouse releases, which name no button
};
