// The editor driven by a token stream: the fuzz bytes become keys and mouse
// events (fuzz_support's AppendEvents) fed to up to three edit passes over a
// two-page document, as the main loop runs them (EditTextStore: flatten,
// EditText, cut back into lines). F1 opens the rules summary and dialog, F5
// the word-list dialog over a list on the drive, and F10 prints to memory. Whenever the script runs out, the
// edit buffer and the text store must still hold together.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/document.h"
#include "program/mainloop.h"
#include "documents/textstore.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/edittext.h"
#include "editor/lexicon.h"
#include "editor/printing.h"
#include "fuzz_support.h"
#include "rules/rulessummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  Script script;
  fuzz::AppendEvents(in, script, 2000);
  for (int i = 0; i < 4; ++i) script.Esc();  // out of any dialog and the last pass

  fuzz::EmptyDrive();
  fuzz::WriteDriveFile("MOTS._LX", "chat\r\nsouris\r\nle\r\n");
  fuzz::WriteDriveFile("LACUNEX.CFG", "2111451\r\n");
  fuzz::ResetProgramState();
  const char* lines[] = {"Le chat et la souris.", "  Il dort ; elle danse !", "", "Fin de la page."};
  for (int i = 0; i < 4; ++i) {
    Doc.store.Lines[i + 1] = lines[i];
    Doc.store.Marks[i + 1] = std::string(Doc.store.Lines[i + 1].size(), Unmarked);
  }
  Doc.store.Lines[16] = "Page deux, un mot.";
  Doc.store.Marks[16] = std::string(Doc.store.Lines[16].size(), Marked);
  Doc.store.LineCount = 30;
  FrameTitle = " FUZZ.LXO ";

  bool editing = false;
  int passes = 0;
  fuzz::Run(script, [&] {
    for (; passes < 3; ++passes) {
      editing = true;
      EditTextStore(Doc.textChanged, Doc.marksChanged, ProgramServices());
      editing = false;
      fuzz::CheckTextStore();
    }
  });
  fuzz::CheckEditBuffer(!editing);
  if (!editing) fuzz::CheckTextStore();
  return 0;
}
