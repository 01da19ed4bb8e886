#include "documents/documentload.h"

#include <algorithm>

#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "rules/rulesrecord.h"

namespace {

// The page being loaded; zero from the start, so that its memory is touched
// only as far as a page uses it.
constinit PageGridRecord Grid;

// The store keeps the lines the file holds, empty paragraphs at its end
// included, and leaves out those that only fill its last page. A file that
// ends on a page's last line, or on a page of blank lines, marks its last
// line with a blank when its writer kept every line; without that mark (the
// files of older writers fill their pages), the empty lines that end it
// fill the page.
void KeepTheFilesLines() {
  int& n = Doc.store.TextLines;
  if (Doc.isNewText) {
    n = 0;
    return;
  }
  n = std::min(Doc.store.LineCount, kPageLines * (Doc.lastPage - 1) + PageLinesInFile);
  if (n <= 0) return;
  LineText& last = Doc.store.Lines[n];
  if (n % kPageLines != 0) {
    if (!last.empty() && BlankLastPage(n)) {
      last.cut(last.size() - 1);
      Doc.store.Marks[n].cut(last.size());
    }
    return;
  }
  if (!last.empty() && last.back() == ' ') {
    last.cut(last.size() - 1);
    Doc.store.Marks[n].cut(last.size());
    return;
  }
  while (n > 1 && Doc.store.Lines[n].empty()) --n;
}

}  // namespace

LoadResult ReadDocumentPages() {
  LoadResult result;
  int page = 1;
  Doc.lastPage = 0;
  do {
    Grid.Clear();
    if (!Doc.isNewText) {
      OpenResult opened = OpenDocumentFile(page == 1);
      if (opened.records) result.records = opened.records;
      if (opened.failure) {
        result.failure = opened.failure;
        return result;
      }
      Doc.textName = Doc.openName;
      const ReadError read = ReadPage(Grid, page);
      CloseDocumentFile();
      if (read != ReadError::None) {
        result.failure = {read, Doc.openName};
        return result;
      }
      ApplyMarkRecords(Grid, page);
    }
    BuildPageLines(Grid, page);
    ++page;
    Doc.store.LineCount += kPageLines;
  } while (page <= Doc.lastPage);
  KeepTheFilesLines();
  return result;
}

void ClearDocument() {
  Doc = DocumentState();
  rulesCode.clear();
  RulesLoaded = false;
  RulesAttached = false;
}
