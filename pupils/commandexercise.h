// What every command-line export (`--page` and the platform formats) shares:
// the exercise named on the command line loaded by the program's own readers,
// and the output written where SORTIE says, without the screen.
#pragma once

#include <string>
#include <string_view>

// Loads EXERCICE (a host path; its folder is drive C: for the readers, so the
// text it names and LACUNEX.CFG are found beside it) into the document: the
// text store, its marks and its rules. On failure prints the French
// complaint on stderr and returns false. `folder` gets the exercise's folder
// as given ("" or ending with '/').
bool LoadCommandExercise(const std::string& exercise, std::string& folder);

// Whether the loaded exercise leaves a word to find: a text whose every word
// is shown is no exercise.
bool CommandExerciseHasGap();

// When the loaded exercise has no gap, prints the French refusal ("aucun mot
// à trouver") and returns true: the command then exits with 1.
bool RefuseExerciseWithoutGap();

// The loaded document's title, code page 437: "EX.LXX (TEXTE.LXO)", or the
// text's name alone.
std::string CommandExerciseTitle();

// The exercise's name as a pupil reads it: the text's name without its
// folder and extension, capitalised, '_' as a blank ("Le chat" for
// LE_CHAT.LXO). Code page 437.
std::string CommandExerciseName();

// The loaded exercise's name in lower case without its extension ("fable").
std::string CommandExerciseStem();

// Writes `bytes` at SORTIE (`output`; null: beside the exercise, in
// `folder`), or inside SORTIE when it is a folder, under the stem with
// `extension` (".html"). Prints the path written, or a French complaint on
// stderr. The process's exit code: 0, or 1 after an error.
int WriteCommandOutput(const char* output, const std::string& folder, std::string_view extension,
                       std::string_view bytes);

// Writes `bytes` as the file at `path` (atomically, never over one of the
// program's own files), without printing it; on failure the French
// complaint is on stderr and the result false.
bool WriteOutputFile(const std::string& path, std::string_view bytes);

// Prints a French complaint, "lacunier : what", on stderr.
void Complain(const std::string& what);
