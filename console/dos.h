// DOS files, directory search, paths and the printer device, on the host's
// file system. Drive C: is the folder the program started in; there is no
// other drive. Errors come back as DOS error codes, never as a stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// DOS error codes used here.
constexpr int kDosOk = 0;
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInvalidHandle = 6;
constexpr int kDosInvalidDrive = 15;
constexpr int kDosNoMoreFiles = 18;
constexpr int kDosWriteFault = 29;
constexpr int kDosReadFault = 30;
constexpr int kDosFileExists = 80;
constexpr int kDosDiskFull = 101;
constexpr int kDosFileNotOpen = 103;

// Attributes.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrAnyFile = 0x3F;

// The host folder that is drive C:. Set once at start (the current
// directory); tests point it at a temporary folder.
void SetDriveRoot(const std::string& hostPath);
const std::string& DriveRoot();
// Makes the user's home folder drive C: for the rest of the run: the last
// place left for the emergency copy when no folder of the drive can be
// written. False (and the drive unchanged) when there is no home folder.
bool MoveDriveToHome();

// ---- Text files ---------------------------------------------------------------

struct TextFileState;  // host details, kept out of callers' sight
struct TextFile {
  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  std::unique_ptr<TextFileState> state;
};

// Every file function returns kDosOk or a DOS error code: kDosInvalidDrive
// for a drive other than C:, kDosPathNotFound for a missing directory,
// kDosFileNotFound, kDosAccessDenied, kDosDiskFull, kDosReadFault or
// kDosWriteFault as the host reports, kDosFileNotOpen for a file not open
// in that direction.

// Opens an existing file for reading (the name's case does not matter).
// Directories, pipes, sockets and devices are never opened.
int FileOpenRead(TextFile& f, std::string_view dosPath);
// Creates (or will replace) a file for writing. The bytes go to a temporary
// file in the same folder; FileClose flushes it and renames it over the old
// one, so a failed or interrupted write leaves the previous file whole. A new
// file gets its name in upper case, in its 8.3 form (To83Name); an existing
// one keeps its host name and permissions. A read-only file is refused.
int FileCreate(TextFile& f, std::string_view dosPath);
// Reads the bytes up to the next CR into line, at most max of them (the rest
// of a longer line is skipped); the CR and one LF right after it are
// consumed. At the end of the file the line is empty.
int FileReadLine(TextFile& f, std::string& line, std::size_t max = 255);
// Writes s followed by CR LF.
int FileWriteLine(TextFile& f, std::string_view s);
bool FileAtEnd(TextFile& f);
// Closes; for a written file this is where it replaces the old one, and the
// code tells whether it did.
int FileClose(TextFile& f);
// Abandons a file being written: the temporary is removed, the old file stays.
void FileAbandon(TextFile& f);
// Takes a name that nobody has: creates the file empty, in its upper-case 8.3
// form, and fails with kDosFileExists when a file or folder of that name is
// there already, even when another process creates it at the same moment.
// FileCreate then writes it.
int FileReserve(std::string_view dosPath);
// Deletes a file (not a folder).
int FileErase(std::string_view dosPath);

// ---- Directory search ---------------------------------------------------------

struct SearchState;
struct SearchRec {
  SearchRec();
  ~SearchRec();
  SearchRec(const SearchRec&) = delete;
  SearchRec& operator=(const SearchRec&) = delete;
  std::string name;  // 8.3, upper case
  uint8_t attr = 0;
  std::unique_ptr<SearchState> state;
};

// The error state of the last search (0 after a success); callers clear it.
// kDosNoMoreFiles when nothing (more) matches, kDosPathNotFound when the
// directory part names no directory (another drive, wildcards in it).
extern int DosError;

// DOS semantics: ordinary files are always found; hidden, system and
// directory entries only when their bit is in attr; volume labels never
// (there is none). Only names that are valid 8.3 names are seen. Results come
// sorted by name, after "." and ".." (which every directory but the root
// has). Directories have exactly kAttrDirectory; files kAttrArchive, plus
// kAttrReadOnly when they cannot be written.
void FindFirst(std::string_view mask, uint8_t attr, SearchRec& rec);
void FindNext(SearchRec& rec);

// DOS wildcard matching of an 8.3 name against a mask: case-insensitive,
// name and extension matched apart, "*" the rest of either part, "?" one
// character (or none at the end); "*." matches names without extension. As
// on DOS, a mask without "." has an empty extension part: "*" is "*.".
bool WildcardMatch(std::string_view mask, std::string_view name);

// True when name is a valid 8.3 file name (no directory part).
bool IsValid83Name(std::string_view name);
// The 8.3 form DOS would create for name: upper case, blanks and control
// codes dropped, other invalid characters replaced by "_", the name cut to 8
// and the extension (after the first ".") to 3. "" when no name is left
// (".LXO", "").
std::string To83Name(std::string_view name);

// ---- Paths ----------------------------------------------------------------

// The full path: drive, directories from the root, upper case, "." and ".."
// resolved ("..\" at the root stays at the root). Relative paths start at
// the root, since the program never changes directory; a final backslash is
// kept. Wildcards are left as they are.
std::string ExpandPath(std::string_view path);
struct PathParts {
  std::string dir;   // with its final backslash (or colon), may be empty
  std::string name;
  std::string ext;   // with its ".", may be empty
};
PathParts SplitPath(std::string_view path);

// ---- Printer LPT1 ---------------------------------------------------------------

// Where the printout goes: the system spooler (lp), a file (each printout
// appended byte for byte), or memory (a scripted run).
enum class PrinterKind : uint8_t { Spooler, File, Memory };
void SetPrinterDestination(PrinterKind kind, const std::string& path = {});
// Memory: the printouts are appended to *bytes (dropped when it is null)
// until the destination changes.
void SetPrinterMemory(std::string* bytes);
// Reads LACUNIER_PRINTER: unset, empty or "lp" is the spooler, anything else
// the path of a file.
void ConfigurePrinterFromEnvironment();
// The spooler's job title (code page 437); empty gives "LACUNIER".
void SetPrinterJobTitle(std::string_view title);
// Opens LPT1 for the whole run; the code says whether the device exists
// (kDosWriteFault when there is no lp, the file's error when it cannot be
// opened for appending).
int PrinterOpen();
// Bytes of the printout under way (code page 437; lines end with CR LF).
// The spooler collects them for PrinterEndJob; a file gets them at once.
int PrinterWrite(std::string_view bytes);
int PrinterWriteLine(std::string_view s);
// Ends one printout: for the spooler, this hands it over as one job and
// reports kDosWriteFault when lp cannot be started, fails, or has not
// finished within a second (it is then stopped: the job is given up).
int PrinterEndJob();
