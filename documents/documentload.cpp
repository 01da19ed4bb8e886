#include "documents/documentload.h"

#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "rules/rulesrecord.h"

LoadResult ReadDocumentPages() {
  LoadResult result;
  int page = 1;
  Doc.lastPage = 0;
  do {
    ClearPageGrid();
    if (!Doc.isNewText) {
      OpenResult opened = OpenDocumentFile(page == 1);
      if (opened.records) result.records = opened.records;
      if (opened.failure) {
        result.failure = opened.failure;
        return result;
      }
      Doc.textName = Doc.openName;
      const ReadError read = ReadPage(page);
      CloseDocumentFile();
      if (read != ReadError::None) {
        result.failure = {read, Doc.openName};
        return result;
      }
      ApplyMarkRecords(page);
    }
    BuildPageLines(page);
    ++page;
    TextStore.LineCount += kPageLines;
  } while (page <= Doc.lastPage);
  return result;
}

void ClearDocument() {
  Doc = Document();
  ClearTextStore();
  ClearPageGrid();
  ClearRecordTable();
  ExerciseRules = RulesRecord();
  rulesCode.clear();
  RulesLoaded = false;
  RulesAttached = false;
}
