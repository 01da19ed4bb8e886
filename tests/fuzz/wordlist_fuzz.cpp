// The word-list reader: the fuzz input is a list file (after a first byte
// that chooses the view's inversion flag and the document), applied by F5's
// routine in the exercise view. The text stays as it was, the marks keep to
// their two values and their length, every change is to the value the
// list marks with, and the end mark keeps its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/lexicon.h"
#include "editor/marking.h"
#include "editor/session.h"
#include "fuzz_support.h"

namespace {

// Documents in code page 437: accents and a paragraph end, a page break,
// nothing at all, and more one-letter words than a display line holds.
const std::string_view kTexts[] = {
    "Le chat et la souris. L'\x82t\x82, le chat dort\x14la souris danse.",
    "un mot\x0C" "deux mots, trois mots ; Un mot !",
    "",
    "a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const uint8_t mode = in.Next();
  const std::string_view list = in.Rest();
  const std::string_view text = kTexts[(mode >> 1) % 4];
  fuzz::EmptyDrive();
  fuzz::WriteDriveFile("LISTE._LX", list);
  fuzz::ResetProgramState();

  std::string textBefore, marksBefore;
  bool returned = false;
  Script script;
  script.Type("LISTE._LX").Enter();
  fuzz::Run(script, [&] {
    Editor.buffer.text.assign(text);
    Editor.buffer.attributes.assign(std::string(text.size(), (mode & 8) ? Marked : Unmarked));
    PrepareEditBuffer();
    ResetEditorScreen();
    Editor.modes.exercise = true;
    Editor.modes.inverted = (mode & 1) != 0;
    textBefore = Editor.buffer.text.view();
    marksBefore = Editor.buffer.attributes.view();
    MarkFromWordList();
    returned = true;
  });
  fuzz::Check(returned, "the word list did not return to the editor");
  fuzz::CheckEditBuffer(false);
  fuzz::Check(Editor.buffer.text.view() == textBefore, "a word list changed the text");
  const std::string_view marks = Editor.buffer.attributes.view();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] == marksBefore[i]) continue;
    fuzz::Check(i + 2 < marks.size(), "the end mark changed its marks");
    fuzz::Check(marks[i] == ((mode & 1) ? Unmarked : Marked), "a mark set to the other value");
  }
  return 0;
}
