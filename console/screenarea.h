// Keeping the document area of the screen, the text cursor shapes, and the
// one orderly way out of the program.
#pragma once

void SaveTextArea();     // rows 3 to 22, characters and attributes
void RestoreTextArea();  // does nothing before the first save

void SetCursorVisible(bool visible);  // underline of scan lines 6-7, or hidden
void RecordCursorShape();
void SetEditorCursor(bool visible, bool normal);

// A plain screen, the cursor shown, exit code 0.
[[noreturn]] void StopProgram();
