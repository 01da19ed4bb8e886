#include "tests/examples/make_examples.h"

#include <set>
#include <string_view>

#include "console/cp437.h"
#include "console/dos.h"
#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "rules/rulesrecord.h"

namespace {

// Jean de La Fontaine, Fables, I, 2.
const char* const kFable[] = {
    "LE CORBEAU ET LE RENARD",
    "",
    "Maître Corbeau, sur un arbre perché,",
    "Tenait en son bec un fromage.",
    "Maître Renard, par l'odeur alléché,",
    "Lui tint à peu près ce langage :",
    "\"Hé ! bonjour, Monsieur du Corbeau.",
    "Que vous êtes joli ! que vous me semblez beau !",
    "Sans mentir, si votre ramage",
    "Se rapporte à votre plumage,",
    "Vous êtes le Phénix des hôtes de ces bois.\"",
    "A ces mots le Corbeau ne se sent pas de joie ;",
    "Et pour montrer sa belle voix,",
    "Il ouvre un large bec, laisse tomber sa proie.",
    "Le Renard s'en saisit, et dit : \"Mon bon Monsieur,",
    "Apprenez que tout flatteur",
    "Vit aux dépens de celui qui l'écoute :",
    "Cette leçon vaut bien un fromage, sans doute.\"",
    "Le Corbeau, honteux et confus,",
    "Jura, mais un peu tard, qu'on ne l'y prendrait plus.",
};

// The gaps of the exercise: every other word is shown (marked).
const std::set<std::string> kGaps = {"Corbeau", "fromage", "Renard", "langage", "ramage",
                                     "plumage", "voix",    "proie",  "flatteur"};

// "l" rather than "l'": a word-list entry matches whole words, and the
// apostrophe is always followed by a letter.
const char* const kArticles[] = {"le", "la", "les", "l", "un", "une", "des", "du"};

// Puts the fable in the store as a loaded document holds it: whole pages,
// separators marked, the words marked but for the gaps.
void FillStore() {
  Doc.store = TextStoreRecord();
  int n = 0;
  for (const char* line : kFable) {
    ++n;
    std::string text = Cp437(line);
    std::string marks(text.size(), Marked);
    for (std::size_t i = 0; i < text.size();) {
      if (IsSeparatorOrBlank(text[i])) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && !IsSeparatorOrBlank(text[end])) ++end;
      if (kGaps.count(text.substr(i, end - i)) != 0)
        for (std::size_t k = i; k < end; ++k) marks[k] = Unmarked;
      i = end;
    }
    Doc.store.Lines[n] = text;
    Doc.store.Marks[n] = marks;
  }
  Doc.store.LineCount = (n + kPageLines - 1) / kPageLines * kPageLines;
}

bool WriteLines(std::string_view name, const std::vector<std::string>& lines) {
  TextFile f;
  if (FileCreate(f, name) != kDosOk) return false;
  for (const std::string& line : lines)
    if (FileWriteLine(f, line) != kDosOk) {
      FileAbandon(f);
      return false;
    }
  return FileClose(f) == kDosOk;
}

}  // namespace

std::vector<std::string> ExampleFiles() { return {"FABLE.LXO", "FABLE.LXX", "ARTICLES._LX", "LACUNEX.CFG"}; }

bool WriteExamples() {
  FillStore();
  Doc.textName = "FABLE.LXO";
  if (!WriteTextFile("FABLE.LXO", Doc.textName.view())) return false;

  // The exercise: principle "découverte", symbols on the screen, whole words,
  // a first reading of 60 seconds, two consultations of 5 seconds.
  Doc.rules = RulesRecord{false, true, false, true, 6, 2, 5};
  FormatRulesCode(Doc.rules);
  RulesLoaded = false;
  RulesAttached = true;
  if (!WriteExerciseFile("FABLE.LXX")) return false;

  std::vector<std::string> articles(std::begin(kArticles), std::end(kArticles));
  if (!WriteLines("ARTICLES._LX", articles)) return false;

  // The default rules: "mot placé", symbols, groups of letters, 40 seconds of
  // reading, one consultation of 6 seconds.
  Doc.rules = RulesRecord{true, true, true, true, 4, 1, 6};
  FormatRulesCode(Doc.rules);
  return WriteLines("LACUNEX.CFG", {rulesCode.str()});
}
