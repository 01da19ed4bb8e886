// Whole files on the host, by host path (the pupils' page, made from the
// command line, lives outside drive C:'s DOS names).
#pragma once

#include <string>
#include <string_view>

// Writes bytes as the whole file at hostPath: into a temporary beside it,
// then renamed over it, so a failed write leaves an older file whole. An
// existing file keeps its permissions. kDosOk or a DOS error code.
int WriteHostFile(const std::string& hostPath, std::string_view bytes);

// True when hostPath names a directory.
bool IsHostDirectory(const std::string& hostPath);
