// A zip archive built in memory, for the packages platforms import (H5P,
// SCORM). Entries are stored (method 0): the packages are small text files,
// and every reader takes stored entries.
#pragma once

#include <string>
#include <vector>

struct ZipEntry {
  std::string name;   // path inside the archive, '/'-separated, UTF-8; a folder ends with '/'
  std::string bytes;  // the file's content (empty for a folder)
};

// The whole archive, entries in the order given, every one dated
// 1980-01-01 00:00 so that the same entries always give the same bytes.
// Empty when the entries cannot make a zip without its 64-bit extension
// (more than 65535 entries, a name over 65535 bytes, sizes over 4 GiB).
std::string BuildZip(const std::vector<ZipEntry>& entries);

// The CRC-32 of zip and PNG (polynomial EDB88320, reflected).
unsigned long Crc32(const std::string& bytes);
