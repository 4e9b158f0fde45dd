// The one way to load a list: opened and counted, its encoding found, tables
// made for it, filled by the loading step, and what happened returned to the
// caller, who alone decides what a failure means (the program, a reload, a
// test, the benchmark and the fuzz targets all load through it).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include "filestamp.h"
#include "listform.h"
#include "phonetables.h"
#include "texts.h"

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
  // The file the tables came from as it was when the load opened it, taken
  // from the open file itself: compared with the path's stamp later, it
  // shows any change since, even a file renamed over the path during the
  // load.
  filestamp stamp;
};

// Loads the list at path ("-" is standard input): problem reports go to
// reports in speaker's form, naming the list as shownname (path when it is
// null). The list is opened once, counted and loaded from that one open
// file: a regular file as it was when it was opened (a file renamed over
// the path meanwhile is not seen), anything else read once into memory.
// workers workers share the work (0: as many as the worker rule gives for
// the list's size), a stretch each, with the same result for any number;
// when the memory for the tables, or for the work, runs out on several, the
// list is counted and loaded by the calling thread alone before it is too
// large.
// Writes nothing else and ends nothing. aftercount, for tests, runs between
// the count and the loading, as another program might change the file then.
// form says what the command line says of the list's kind and code page.
loadedlist loadlist(const char* path, std::FILE* reports, const char* shownname = nullptr,
                    int workers = 0, voice speaker = voice::dialogue,
                    const std::function<void()>& aftercount = nullptr,
                    const listform& form = listform{});

}  // namespace telquin
