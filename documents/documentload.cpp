#include "documents/documentload.h"

#include "documents/document.h"
#include "documents/exercisefile.h"
#include "documents/textfile.h"
#include "documents/textstore.h"
#include "rules/rulesrecord.h"

LoadResult ReadDocumentPages() {
  LoadResult result;
  int page = 1;
  lastPage = 0;
  do {
    ClearPageGrid();
    if (!IsNewText) {
      OpenResult opened = OpenDocumentFile(page == 1);
      if (opened.records) result.records = opened.records;
      if (opened.failure) {
        result.failure = opened.failure;
        return result;
      }
      TextName = OpenName;
      const ReadError read = ReadPage(page);
      CloseDocumentFile();
      if (read != ReadError::None) {
        result.failure = {read, OpenName};
        return result;
      }
      ApplyMarkRecords(page);
    }
    BuildPageLines(page);
    ++page;
    TextStore.LineCount += kPageLines;
  } while (page <= lastPage);
  return result;
}

void ClearDocument() {
  ClearTextStore();
  ClearPageGrid();
  ClearRecordTable();
  DocumentDir.clear();
  OpenName.clear();
  TextName.clear();
  ExerciseName.clear();
  ExerciseDir.clear();
  HeaderFolder.clear();
  IsNewText = false;
  DocumentTitle.clear();
  TextChanged = false;
  MarksChanged = false;
  lastPage = 0;
  ExerciseRules = RulesRecord();
  rulesCode.clear();
  RulesLoaded = false;
  RulesAttached = false;
}
