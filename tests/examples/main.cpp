// Writes the sample work folder: make_examples FOLDER
#include <cstdio>

#include "console/dos.h"
#include "tests/examples/make_examples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples FOLDER\n");
    return 2;
  }
  // The drive root must be set before WriteExamples, which names its files without a folder.
  // Failure exits with 1.
  SetDriveRoot(argv[1]);
  if (!WriteExamples()) {
    std::fprintf(stderr, "make_examples: cannot write in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
