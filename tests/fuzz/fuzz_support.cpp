/*
 * Gives the fuzz targets their common ground: a temporary host folder used as a drive, runs on the
 * scripted console against it, invariant checks on global state, and a translation of raw bytes
 * into script steps. Drive makes the folder on its first call, and EmptyDrive, WriteDriveFile and
 * Run reach it through that function. The checks read the globals Doc and Editor, so they belong
 * after the code that fills them. A broken invariant ends in Fail, which traps the process.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/dos.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"

namespace fs = std::filesystem;

namespace fuzz {

const std::string& Drive() {
  // Never destroyed: the exit handler that removes the folder needs it.
  static const std::string* path = [] {
    // mkdtemp writes the final name over the six X's, so the template has to be a writable string
    // and holds the real path afterwards.
    std::string templ = (fs::temp_directory_path() / "lacunier-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) Fail("no scratch folder");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Drive(), ec);
    });
    return new std::string(templ);
  }();
  return *path;
}

void EmptyDrive() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Drive(), ec)) fs::remove_all(entry.path(), ec);
}

void WriteDriveFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(fs::path(Drive()) / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RunResult Run(const Script& script, const std::function<void()>& program) {
  RunOptions options;
  options.drive = Drive();
  return RunScripted(script, program, options);
}

bool LoadDocumentAsMainLoop(std::string_view name) {
  Doc.openName = name;
  Doc.isNewText = false;
  Doc.store.LineCount = 0;
  return LoadDocumentPages();
}

void CheckTextStore() {
  // The count is checked first because the loop below uses it as its bound for indexing Lines and
  // Marks, which count from 1.
  Check(Doc.store.LineCount >= 0 && Doc.store.LineCount <= kMaxLines, "line count out of range");
  for (int i = 1; i <= Doc.store.LineCount; ++i) {
    const LineText& line = Doc.store.Lines[i];
    const LineText& marks = Doc.store.Marks[i];
    Check(marks.size() == line.size(), "a line and its marks differ in length");
    for (char m : marks.view()) Check(m == Unmarked || m == Marked, "a mark that is neither value");
  }
}

void CheckEditBuffer(bool finished) {
  const EditBufferRecord& b = Editor.buffer;
  Check(b.text.length >= 0 && b.text.length <= EditString::kRoom, "text length out of range");
  Check(b.text.data[b.text.length] == 0, "text not terminated");
  if (finished) {
    // The length test comes first: with an empty text the index would be -1.
    Check(b.text.length >= 1 && b.text[b.text.length - 1] == kHardBreak, "text does not end a paragraph");
    Check(b.attributes.length == b.text.length + 1, "attributes not one longer than the text");
  } else {
    Check(b.attributes.length == b.text.length, "attributes and text differ in length");
  }
  for (int i = 0; i < b.attributes.length; ++i)
    Check(b.attributes[i] == Unmarked || b.attributes[i] == Marked, "a mark that is neither value");
}

void AppendEvents(Bytes& in, Script& s, int maxSteps) {
  static constexpr uint8_t kAccented[] = {0x82, 0x85, 0x8A, 0x87, 0x88, 0x97, 0x93, 0x8B,
                                          0xA8, 0xAD, 0xAE, 0xAF, 0xA4, 0xA5, 0xE1, 0x9C};
  // Each round takes one to three bytes, so the loop ends with the input even when maxSteps is
  // large.
  for (int n = 0; n < maxSteps && !in.empty(); ++n) {
    const uint8_t b = in.Next();
    if (b < 96) {
      s.Key(static_cast<uint8_t>(' ' + b));
    } else if (b < 112) {
      s.Key(kAccented[b - 96]);
    } else if (b < 176) {
      // Extended keys are the most varied input: half the remaining range.
      const uint8_t scan = in.Next();
      s.Ext(scan, (b & 1) ? kShiftLeft : 0);
    } else if (b < 192) {
      s.Enter((b & 1) ? kShiftLeft : 0);
    } else if (b < 216) {
      // For example, 200 gives key 8, Backspace.
      s.Key(static_cast<uint8_t>(b - 192));  // control codes, Backspace and Tab among them
    } else if (b < 220) {
      s.Esc();
    } else {
      // Exhausted input reads as 0, so a mouse step cut short lands on column 1 or row 1.
      const int column = 1 + in.Next() % 90;
      const int row = 1 + in.Next() % 30;
      switch (b % 4) {
        case 0: s.Press(column, row); break;
        case 1: s.Move(column, row); break;
        case 2: s.Release(column, row); break;
        // Here b % 4 is 3, and the shift varies the button: 223 gives 55 % 3 = 1, 227 gives 2 and
        // 231 gives 0.
        default: s.Click(column, row, (b >> 2) % 3); break;
      }
    }
  }
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace fuzz
