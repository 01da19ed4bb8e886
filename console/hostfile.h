// Whole files on the host, by host path (the pupils' page, made from the
// command line, lives outside drive C:'s DOS names).
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The names of the regular files in hostDir (not its folders, devices or
// pipes), sorted. False when the folder cannot be read.
bool ListHostFiles(const std::string& hostDir, std::vector<std::string>& names);

// Reads the regular file at hostPath whole, when it holds at most maxBytes;
// a link, a pipe or a device is not opened as one. kDosOk or a DOS error
// code (kDosAccessDenied for what is not a regular file or is too long).
int ReadHostFile(const std::string& hostPath, std::string& bytes, std::size_t maxBytes);

// Removes the regular file at hostPath, never anything else. kDosOk or a
// DOS error code.
int RemoveHostFile(const std::string& hostPath);

// Makes the folder hostPath unless it is one already. kDosOk or a DOS error
// code.
int MakeHostFolder(const std::string& hostPath);

// True when something (a file, a folder, a link, even a broken one) is at
// hostPath.
bool HostPathExists(const std::string& hostPath);
