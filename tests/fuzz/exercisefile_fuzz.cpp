// The exercise-file reader: the fuzz input is an exercise file beside a
// fixed two-page text, loaded as the main loop loads it (OpenDocumentFile
// reads the header and the records and opens the text it names;
// ApplyMarkRecords selects the words on each page). A document that loads
// keeps its marks when its exercise is written out and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "fuzz_support.h"
#include "rules/rulesrecord.h"

namespace {

// Two pages: the second begins on line 16.
std::string FixedText() {
  const char* lines[] = {
      "Le corbeau et le renard.", "Maître Corbeau, sur un arbre perché,",
      "Tenait en son bec un fromage.", "", "Maître Renard, par l'odeur alléché,",
      "Lui tint à peu près ce langage :", "- Hé ! bonjour, Monsieur du Corbeau.",
      "Que vous êtes joli ! que vous me semblez beau !", "", "", "", "", "", "",
      "Sans mentir, si votre ramage", "Se rapporte à votre plumage,",
      "Vous êtes le Phénix des hôtes de ces bois.",
  };
  std::string file;
  bool first = true;
  for (const char* utf8 : lines) {
    // Only plain letters and the few accents above: the same bytes in both.
    std::string line;
    for (std::string_view s = utf8; !s.empty();) {
      auto take = [&](std::string_view u, char c) {
        if (!s.starts_with(u)) return false;
        line += c;
        s.remove_prefix(u.size());
        return true;
      };
      if (take("\xC3\xAE", '\x8C') || take("\xC3\xA9", '\x82') || take("\xC3\xA0", '\x85') ||
          take("\xC3\xA8", '\x8A') || take("\xC3\xAA", '\x88') || take("\xC3\xB4", '\x93'))
        continue;
      line += s[0];
      s.remove_prefix(1);
    }
    if (first) line = "FUZZ.LXO" + line;
    first = false;
    file += EncodeTextLine(line, "FUZZ.LXO").str() + "\r\n";
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string text = FixedText();
  fuzz::Bytes in(data, size);
  const uint8_t mode = in.Next();
  const std::string_view exercise = in.Rest();
  // The name typed may carry either extension an exercise has, or none of
  // the last letter (the reader then tries E and X).
  const char* names[] = {"FUZZ.LXX", "FUZZ.LXE", "FUZZ.LX"};
  const char* typed = names[mode % 3];
  fuzz::EmptyDrive();
  fuzz::WriteDriveFile("FUZZ.LXO", text);
  fuzz::WriteDriveFile((mode & 4) ? "FUZZ.LXE" : "FUZZ.LXX", exercise);
  fuzz::ResetProgramState();

  bool loaded = false;
  Script script;
  script.Key('a').Key('b');  // for a message that waits
  fuzz::Run(script, [&] { loaded = fuzz::LoadDocumentAsMainLoop(typed); });
  if (!loaded) return 0;
  fuzz::CheckTextStore();
  fuzz::Check(Doc.records.RecordCount >= 0 && Doc.records.RecordCount <= kMaxRecords,
              "record count out of range");
  if (Doc.exerciseName.empty()) return 0;  // the text itself was opened

  // The marks written out and read back.
  const TextStoreRecord before = Doc.store;
  const bool rulesLoaded = RulesLoaded;
  const Str<kRulesCodeChars> code = rulesCode;
  bool written = false, reloaded = false;
  fuzz::Run(Script(), [&] {
    written = WriteExerciseFile("COPY.LXX");
    fuzz::ResetProgramState();
    reloaded = fuzz::LoadDocumentAsMainLoop("COPY.LXX");
  });
  fuzz::Check(written, "the exercise could not be written");
  fuzz::Check(reloaded, "the written exercise does not load");
  fuzz::Check(RulesLoaded == rulesLoaded && rulesCode == code, "the rules code changed");
  fuzz::Check(Doc.store.LineCount == before.LineCount, "the page count changed");
  for (int i = 1; i <= before.LineCount; ++i) {
    fuzz::Check(Doc.store.Lines[i] == before.Lines[i], "a line changed");
    fuzz::Check(Doc.store.Marks[i] == before.Marks[i], "the marks of a line changed");
  }
  return 0;
}
