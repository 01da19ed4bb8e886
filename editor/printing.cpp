#include "editor/printing.h"

#include <algorithm>

#include "console/dos.h"
#include "editor/editbuffer.h"
#include "editor/editorscreen.h"
#include "editor/marking.h"
#include "editor/session.h"

namespace {

bool IsBreak(char c) { return c == kHardBreak || c == kPageBreak || c == ' '; }

// The display line start .. end as printed.
std::string PrintedLine(int start, int end) {
  const EditString& text = Editor.buffer.text;
  // The break character ends the line on screen only; the end mark is never
  // part of the document.
  if (IsBreak(text[end])) --end;
  end = std::min(end, EndMarkPosition() - 1);
  std::string line;
  for (int i = start; i <= end; ++i) {
    char c = text[i];
    // The sheet keeps the marked words and what stands between words.
    if (Editor.modes.exercise && Editor.buffer.attributes[i] == Unmarked && IsWordLetter(c)) c = '_';
    line += c;
  }
  return line;
}

int PrintLines() {
  const int endMark = EndMarkPosition();
  for (int start = 0; start < endMark;) {
    const int end = LineEnd(start);
    if (int error = PrinterWriteLine(PrintedLine(start, end)); error != kDosOk) return error;
    start = end + 1;
  }
  return kDosOk;
}

}  // namespace

std::string PrintHeader(std::string_view title, bool exerciseMode) {
  std::size_t open = title.find('(');
  if (exerciseMode || open == std::string_view::npos) return std::string(title);
  // Without a closing parenthesis the rest of the title is the name.
  std::string_view inside = title.substr(open + 1);
  return std::string(inside.substr(0, inside.find(')')));
}

bool PrintText() {
  const std::string header = PrintHeader(FrameTitle.view(), Editor.modes.exercise);
  SetPrinterJobTitle(header);
  int error = PrinterWriteLine(header);
  if (error == kDosOk) error = PrinterWriteLine("");
  if (error == kDosOk) error = PrintLines();
  for (int i = 0; i < 3 && error == kDosOk; ++i) error = PrinterWriteLine("");
  // Whatever reached the printer is one printout, also after an error.
  const int handedOver = PrinterEndJob();
  return error == kDosOk && handedOver == kDosOk;
}
