// Whole files on the host, by host path (the pupils' page, made from the
// command line, lives outside drive C:'s DOS names).
#pragma once

#include <string>
#include <string_view>

// The refusal of an output that exists and is no regular file: a pipe, a
// device, a socket, a folder, or a link to none of them (a dangling one
// too). Never a DOS error number.
constexpr int kHostNotAFile = 0x100;

// Writes bytes as the whole file at hostPath: into a temporary beside it,
// then renamed over it, so a failed write leaves an older file whole. An
// existing file keeps its permissions; a symbolic link to a regular file
// stays, the file it leads to being the one replaced. Anything else already
// there is refused (kHostNotAFile) and left as it was. kDosOk or an error.
int WriteHostFile(const std::string& hostPath, std::string_view bytes);

// The file a write at hostPath would replace: hostPath itself, or the file
// its symbolic links lead to.
std::string HostWriteTarget(const std::string& hostPath);

// True when hostPath names a directory.
bool IsHostDirectory(const std::string& hostPath);
