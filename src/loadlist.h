// The one way to load a list: opened and counted, its encoding found, tables
// made for it, filled by the loading step, and what happened returned to the
// caller, who alone decides what a failure means (the program, a reload, a
// test, the benchmark and the fuzz targets all load through it).
#pragma once

#include <cstdio>
#include <memory>

#include "phonetables.h"

namespace telquin {

enum class loadstatus {
  loaded,      // tables holds the list
  unreadable,  // the list cannot be opened or read: reason says why
  toolarge,    // the tables for it cannot be had
  endless,     // it is no regular file and has not ended within heldlimit bytes
};

struct loadedlist {
  loadstatus status = loadstatus::unreadable;
  std::unique_ptr<phonetables> tables;  // only when loaded
  int reason = 0;                       // the system's error number when unreadable
  bool held = false;  // it is no regular file: it was read once, and cannot be looked at again
};

// Loads the list at path ("-" is standard input): problem reports go to
// reports, naming the list as shownname (path when it is null). A regular
// file is read twice, to count it and to load it; anything else is read once
// into memory and counted and loaded from there. workers workers share the
// work (0: as many as the worker rule gives for the list's size); with more
// than one, the list is counted and loaded in stretches, with the same
// result. Writes nothing else and ends nothing.
loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname = nullptr,
                    int workers = 0);

}  // namespace telquin
