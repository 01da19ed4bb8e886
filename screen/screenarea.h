// Keeping the document area of the screen, and the text cursor shapes.
#pragma once

void SaveTextArea();     // rows 3 to 22, characters and attributes
void RestoreTextArea();  // does nothing before the first save

void SetCursorVisible(bool visible);  // underline of scan lines 6-7, or hidden
void RecordCursorShape();
void SetEditorCursor(bool visible, bool normal);

// No area saved and the usual underline, for a new run of the program.
void ResetScreenArea();
