// Weak stand-ins so the console links before the file services land; the
// real definitions in console/dos.cpp override them. Removed on merge.
#include "console/dos.h"
namespace { std::string root = "."; std::string cap; }
__attribute__((weak)) void SetDriveRoot(const std::string& p) { root = p; }
__attribute__((weak)) const std::string& DriveRoot() { return root; }
__attribute__((weak)) void SetPrinterDestination(PrinterKind, const std::string&) {}
__attribute__((weak)) const std::string& PrinterCaptured() { return cap; }
__attribute__((weak)) void PrinterClearCaptured() { cap.clear(); }
