// The text-file reader: the fuzz input is written as a text file and loaded
// page by page as the main loop loads it, then edited once and cut back into
// lines (which changes the text only when the lines come back cut
// otherwise). In one mode the bytes are the file as it stands (almost always
// refused for lacking its own name); in the other each input line is first
// scrambled as the writer would, so that the reader gets past the name and
// into the pages. A document that loads must also come back the same after
// it is written out and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "documents/document.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "fuzz_support.h"

namespace {

constexpr std::string_view kName = "FUZZ.LXO";

std::string ScrambledFile(std::string_view lines) {
  std::string file;
  bool first = true;
  while (true) {
    const std::size_t end = lines.find('\n');
    std::string line(lines.substr(0, end));
    if (first) line = std::string(kName) + line;
    file += EncodeTextLine(line, kName).str() + "\r\n";
    first = false;
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return file;
}

std::string WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const uint8_t mode = in.Next();
  const std::string_view rest = in.Rest();
  fuzz::EmptyDrive();
  fuzz::WriteDriveFile(kName, (mode & 1) ? std::string(rest) : ScrambledFile(rest));
  fuzz::ResetProgramState();

  bool loaded = false;
  bool edited = false;
  TextStoreRecord asLoaded;
  Script script;
  script.Esc().Esc();  // a text too long for the editor's lines takes two
  fuzz::Run(script, [&] {
    loaded = fuzz::LoadDocumentAsMainLoop(kName);
    if (!loaded) return;
    fuzz::CheckTextStore();
    asLoaded = Doc.store;
    EditorServices none;
    EditTextStore(Doc.textChanged, Doc.marksChanged, none);
    edited = true;
  });
  if (!loaded) return 0;
  fuzz::Check(edited, "the editor did not end on Esc");
  fuzz::CheckEditBuffer(true);
  fuzz::CheckTextStore();
  // Esc alone changes the text only by cutting the loaded lines again.
  bool sameLines = true;
  for (int i = 1; i <= kMaxLines; ++i) {
    const std::string_view was = i <= asLoaded.LineCount ? asLoaded.Lines[i].view() : "";
    const std::string_view now = i <= Doc.store.LineCount ? Doc.store.Lines[i].view() : "";
    sameLines = sameLines && was == now;
  }
  if (Doc.textChanged && sameLines) fuzz::Fail("Esc alone changed the text");
  if (!Doc.textChanged && !sameLines) fuzz::Fail("lines cut again do not count as a change");

  // Written and read back: the same lines, but for blanks the writer may
  // add at a line's end, and the same number of pages or fewer (empty pages
  // at the end are not read back).
  const TextStoreRecord before = Doc.store;
  bool reloaded = false;
  fuzz::Run(Script(), [&] {
    fuzz::Check(WriteTextFile("COPY.LXO", "COPY.LXO"), "the copy could not be written");
    fuzz::ResetProgramState();
    reloaded = fuzz::LoadDocumentAsMainLoop("COPY.LXO");
  });
  fuzz::Check(reloaded, "the written copy does not load");
  fuzz::CheckTextStore();
  const int pagesWritten = std::max(1, (before.LineCount + kPageLines - 1) / kPageLines);
  fuzz::Check(Doc.store.LineCount <= pagesWritten * kPageLines, "more pages read back than written");
  for (int i = 1; i <= std::max(before.LineCount, Doc.store.LineCount); ++i) {
    const std::string wrote = i <= before.LineCount ? WithoutTrailingBlanks(before.Lines[i].view()) : "";
    const std::string read = i <= Doc.store.LineCount ? WithoutTrailingBlanks(Doc.store.Lines[i].view()) : "";
    if (wrote != read) {
      std::fprintf(stderr, "line %d written \"%s\"\n        read \"%s\"\n", i, wrote.c_str(), read.c_str());
      fuzz::Fail("a line read back differs from the line written");
    }
  }
  return 0;
}
