// Program entry: the options that end before the screen is touched, then the
// program on the terminal.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/dos.h"
#include "console/terminal/terminal.h"
#include "platforms/bilans.h"
#include "platforms/scorm.h"
#include "platforms/site.h"
#include "platforms/platformcommand.h"
#include "program/mainloop.h"
#include "pupils/pagecommand.h"
#include "version.h"

namespace {

// Printed as it stands: the terminal shows UTF-8.
const char kHelp[] =
    "Usage : lacunier [c] [h]\n"
    "        lacunier --page EXERCICE [SORTIE]\n"
    "        lacunier --scorm EXERCICE [SORTIE]\n"
    "        lacunier --site DOSSIER [SORTIE]\n"
    "        lacunier --bilans DOSSIER [SORTIE]\n"
    "        lacunier --moodle EXERCICE [SORTIE]\n"
    "        lacunier --h5p EXERCICE [SORTIE]\n"
    "\n"
    "LACUNIER crée les exercices à trous de LACUNEX. Lancez-le dans le dossier\n"
    "de vos textes : ce dossier est son lecteur C:.\n"
    "\n"
    "  c          souris désactivée dans l'éditeur\n"
    "  h          affichage monochrome\n"
    "  --page EXERCICE [SORTIE]\n"
    "             écrit la page web de l'exercice pour les élèves (par défaut\n"
    "             à côté de l'exercice, FABLE.LXX donne fable.html)\n"
    "  --scorm EXERCICE [SORTIE]\n"
    "             écrit l'exercice en paquet SCORM 1.2 pour la plateforme de\n"
    "             l'établissement (Moodle) : la note sur 100 et le temps de\n"
    "             chaque élève y sont transmis (par défaut fable.zip)\n"
    "  --site DOSSIER [SORTIE]\n"
    "             écrit la page de chaque exercice du dossier et leur liste,\n"
    "             index.html (par défaut dans DOSSIER/site) ; relancé, il met\n"
    "             le site à jour sans toucher aux fichiers qu'il n'a pas écrits\n"
    "  --bilans DOSSIER [SORTIE]\n"
    "             rassemble les résultats enregistrés par les élèves (fichiers\n"
    "             .json) en un tableau pour le tableur (par défaut\n"
    "             DOSSIER/bilans.csv)\n"
    "  --moodle EXERCICE [SORTIE]\n"
    "             écrit l'exercice en questions Moodle (XML, fable.xml) à importer\n"
    "             dans la banque de questions\n"
    "  --h5p EXERCICE [SORTIE]\n"
    "             écrit l'exercice en contenu H5P « Texte à trous » (fable.h5p)\n"
    "  --help     cette aide\n"
    "  --version  la version\n"
    "\n"
    "LACUNIER_PRINTER : \"lp\" (par défaut, le spouleur d'impression) ou le\n"
    "chemin d'un fichier auquel chaque impression est ajoutée.\n";

}  // namespace

#if defined(LACUNIER_STATIC_RUNTIME)
// The program throws nothing; a call to std::terminate (a broken invariant
// of the library) needs no demangled type name, and the verbose handler
// would link the whole demangler in.
namespace __gnu_cxx {
// Defined under the library's own name, so the linker takes this one and does not pull the
// library's handler in. Aborting at once keeps the outcome of std::terminate without its message.
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif

// Looks for the options in order and stops at the first one it knows; that command's result
// becomes the exit code. The terminal is started only when none is found.
int main(int argc, char** argv) {
  // An option is recognised at any position, so "lacunier c --site CLASSE" builds the site and the
  // "c" before it is ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      // Help that was asked for goes to stdout with code 0, unlike the usage line MakeClassSite
      // prints on stderr with code 1.
      std::fputs(kHelp, stdout);
      return 0;
    }
    // The command gets what follows its option: for "lacunier --page FABLE.LXX out.html", argc is
    // 4 and i is 1, so the count is 2 and the arguments start at FABLE.LXX. Nothing after the
    // option is examined here, so a later "--help" is passed on as an ordinary argument. The count
    // may be 0.
    if (std::strcmp(argv[i], "--page") == 0) return MakePupilsPage(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--scorm") == 0) return MakeScormPackage(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--site") == 0) return MakeClassSite(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--bilans") == 0) return MakeClassResults(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--moodle") == 0) return MakeMoodleQuiz(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--h5p") == 0) return MakeH5pPackage(argc - i - 1, argv + i + 1);
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("lacunier %s\n", LacunierVersion);
      return 0;
    }
  }
  // Reached only on the way to the interactive program; the options above return without this
  // setup.
  ConfigurePrinterFromEnvironment();
  // The arguments go on whole, program name included, and words not recognised above are not
  // refused here. RunLacunier is handed over as a callback and takes no arguments itself.
  return RunInTerminal(argc, argv, RunLacunier);
}
