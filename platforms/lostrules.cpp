/*
 * Tests the rules one by one in a fixed order. The list is never empty, since both outcomes of the
 * screen test add a line.
 */
#include "platforms/lostrules.h"

std::vector<std::string> RulesNotCarried(const RulesRecord& r) {
  std::vector<std::string> lost;
  lost.push_back(r.symbolScreen ? "l'écran des symboles : chaque trou y est une case à remplir."
                                : "l'écran vide : le texte y est montré, chaque trou une case à remplir.");
  if (!r.placedWord)
    lost.push_back("le principe « découverte » : chaque trou s'y remplit à sa place, comme en « mot placé ».");
  if (r.letterGroups) lost.push_back("les groupes de lettres : seul le mot entier y est compté.");
  if (r.initialDisplay) {
    // The duration is held in tens of seconds: 3 is told as "30 secondes", and 0 means no limit.
    lost.push_back(r.displayTens == 0
                       ? "la lecture initiale du texte (sans limite de temps)."
                       : "la lecture initiale du texte (" + std::to_string(r.displayTens * 10) + " secondes).");
  }
  // With no consultations allowed there is nothing to lose, so no line is added.
  if (r.consultations > 0) {
    lost.push_back("les consultations du texte (" + std::to_string(r.consultations) + " de " +
                   std::to_string(r.consultSeconds) + (r.consultSeconds > 1 ? " secondes)." : " seconde)."));
  }
  return lost;
}
