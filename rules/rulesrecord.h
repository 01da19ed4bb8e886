// The exercise rules of a document, their 7-character stored form
// (the rules code, kept in the exercise file header and in LACUNEX.CFG) and
// the flags that say whether the document carries them.
//
// Code positions: 1 symbolScreen ("2" on), 2 letterGroups ("1" on),
// 3 initialDisplay ("1" on), 4 consultations (digit), 5 displayTens (digit,
// 0 unlimited), 6 consultSeconds minus one (digit), 7 placedWord ("1" on).
#pragma once

#include <cstdint>

#include "console/bstring.h"

constexpr int kRulesCodeChars = 7;

struct RulesRecord {
  bool placedWord = false;      // principle "mot placé", else "découverte"
  bool symbolScreen = false;    // punctuation shown, words as symbols; else an empty screen
  bool letterGroups = false;    // groups of letters may be proposed; else whole words
  bool initialDisplay = false;  // the pupil reads the text before starting
  int16_t displayTens = 0;      // length of that reading in tens of seconds, 0 unlimited
  int16_t consultations = 0;    // 0..9 consultations of the text during the work
  int16_t consultSeconds = 1;   // 1..10 seconds each
};

// The rules in their stored form; empty at start.
extern Str<kRulesCodeChars> rulesCode;
// The loaded exercise file carried a rules code.
extern bool RulesLoaded;
// The rules were defined or accepted since the document was loaded or saved.
extern bool RulesAttached;

// Sets every field from rulesCode, position by position; a position that is
// missing or holds an unexpected character reads as off, 0, or 1 second.
void ParseRulesCode(RulesRecord& rules);
// Builds rulesCode from the fields: always 7 characters.
void FormatRulesCode(const RulesRecord& r);
// rulesCode := the first line of LACUNEX.CFG (at most 7 characters). False
// when the file cannot be read, or is damaged (a code holding a control
// character or a "£", which the exercise header cannot carry): rulesCode is
// then left as it was.
bool ReadRulesSettings();
