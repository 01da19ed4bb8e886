// `lacunier --moodle EXERCICE [SORTIE]` and `lacunier --h5p EXERCICE
// [SORTIE]`: the exercise as a question of the teacher's platform, written
// without the screen like the pupils' page. What the format cannot carry of
// the rules is told on stderr. Both return the process's exit code.
#pragma once

int MakeMoodleQuiz(int count, const char* const* args);
int MakeH5pPackage(int count, const char* const* args);
