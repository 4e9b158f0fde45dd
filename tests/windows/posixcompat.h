// The few POSIX functions the unit tests use that the Windows C runtime
// lacks, for the cross-built tests under Wine or on Windows. Included ahead
// of every unit test source by the build on Windows only.
#pragma once

#include <cstddef>
#include <cstdio>

// Creates a directory named by pattern, whose last six characters (XXXXXX)
// are replaced in place; returns pattern, or nullptr when none can be made.
char* mkdtemp(char* pattern);

// Opens the size bytes at buffer for reading, as a stream of their own (a
// temporary file holding a copy). Only reading modes are served; others give
// nullptr.
std::FILE* fmemopen(void* buffer, std::size_t size, const char* mode);

// Leaves the console, so that no key can be read any more: what the death
// tests want from a new session on POSIX. Returns 0.
int setsid();
