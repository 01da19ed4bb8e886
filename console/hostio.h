// Small helpers shared by the console's file and printer services (host
// side only; not for the rest of the program).
#pragma once

#include <string>
#include <string_view>

// Writes all of data to fd, going on after interruptions; 0 or the errno of
// the failure.
int WriteAllBytes(int fd, std::string_view data);
// The DOS error code for a host errno; fallback for the ones without one.
int DosErrorOfErrno(int e, int fallback);
// Creates an unused temporary in hostDir, for writing; its name starts with
// a dot, so the program never sees it. The descriptor, or -1 with errno set.
int CreateTemporary(const std::string& hostDir, std::string& path);
