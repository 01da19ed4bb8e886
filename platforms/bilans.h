// `lacunier --bilans DOSSIER [SORTIE]`: the result files the pupils saved
// from their pages, gathered into the class's table for a spreadsheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One pupil's result as the file tells it.
struct PupilResult {
  std::string name;      // UTF-8, as the pupil typed it
  std::string exercise;  // the exercise's title
  std::string date;      // "05/01/2026 09:03", the pupil's clock
  std::string sortDate;  // "2026-01-05T09:03", for the order of the rows
  int score = 0;         // on 100
  int found = 0;
  int misses = 0;
  int consultations = 0;
  int seconds = 0;
};

enum class ResultFile { Read, Foreign, Damaged };

// Reads a result file: Read (and `out` filled) when it is a statement the
// page wrote; Damaged when it says it is one but is not whole; Foreign else.
ResultFile ReadResultFile(std::string_view bytes, PupilResult& out);

// The class's table: CSV as French spreadsheets open it (UTF-8 with a
// byte-order mark, semicolons, CRLF), one row per result in the order given.
std::string ClassTable(const std::vector<PupilResult>& results);

// args: what follows "--bilans". Prints the path written; each file left
// aside is named on stderr. The process's exit code.
int MakeClassResults(int count, const char* const* args);
