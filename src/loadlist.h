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
};

struct loadedlist {
  loadstatus status = loadstatus::unreadable;
  std::unique_ptr<phonetables> tables;  // only when loaded
  int reason = 0;                       // the system's error number when unreadable
};

// Loads the list at path: problem reports go to reports, naming the list by
// path. Writes nothing else and ends nothing.
loadedlist loadlist(const char* path, std::FILE* reports);

}  // namespace telquin
