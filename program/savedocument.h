// F2 in the menu: the text file when the text changed, the exercise file when
// the marks or the rules changed, each under a name confirmed by the teacher.
#pragma once

void SaveDocument();
