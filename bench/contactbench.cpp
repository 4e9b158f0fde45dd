// The load of address books beside the load of a list: the same people
// generated as a list, as vCards and as a Google Contacts CSV export, each
// loaded as the program loads it, on one worker and on every core, and the
// figures given in bytes a second of the file, the least time of several
// runs (the machine may be shared: the least is the one least disturbed).
//
//   telquin_contactbench [--people=1000000] [--runs=7] [--scratch=DIR]
//
// The files are generated into DIR (default /tmp) and stay in the page
// cache, so reading them costs what a second start costs.
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generatecontacts.h"
#include "generatelist.h"
#include "loadlist.h"
#include "workers.h"

namespace {

using namespace telquin;

struct bookfile {
  const char* kind;
  std::string path;
  bool (*generate)(std::FILE*, std::uint64_t, std::uint64_t, bool);
};

std::uint64_t sizeof_(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The least time of runs loads of path on workers workers, in seconds.
double leastload(const std::string& path, int workers, int runs, int* people) {
  double least = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    loadedlist list = loadlist(path.c_str(), stderr, nullptr, workers);
    const auto end = std::chrono::steady_clock::now();
    if (list.status != loadstatus::loaded) {
      std::fprintf(stderr, "telquin_contactbench: cannot load %s\n", path.c_str());
      std::exit(1);
    }
    *people = list.tables->filled();
    least = std::min(least, std::chrono::duration<double>(end - start).count());
  }
  return least;
}

}  // namespace

int main(int argc, char** argv) {
  // Every table gets pages of its own from the system and gives them back
  // when freed, as in a fresh process, so each load pays the first touch.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  long long people = 1000000;
  int runs = 7;
  std::string scratch = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--people=", 9) == 0) {
      people = std::atoll(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      runs = std::max(1, std::atoi(argv[i] + 7));
    } else if (std::strncmp(argv[i], "--scratch=", 10) == 0) {
      scratch = argv[i] + 10;
    } else {
      std::fputs("usage: telquin_contactbench [--people=N] [--runs=N] [--scratch=DIR]\n", stderr);
      return 2;
    }
  }
  bookfile files[] = {
      {"list", scratch + "/telquin_contactbench.txt", bench::generatelist},
      {"vcard", scratch + "/telquin_contactbench.vcf", bench::generatevcards},
      {"csv", scratch + "/telquin_contactbench.csv", bench::generategooglecsv},
  };
  for (const bookfile& file : files) {
    std::FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr || !file.generate(out, static_cast<std::uint64_t>(people), 1, false) ||
        std::fclose(out) != 0) {
      std::fprintf(stderr, "telquin_contactbench: cannot write %s\n", file.path.c_str());
      return 1;
    }
  }
  const int cores = availablecores();
  std::printf("%lld people, least of %d runs, %d cores\n\n", people, runs, cores);
  std::printf("| file | bytes | rows | workers | ms | MB/s | of the list's |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (const int workers : {1, cores}) {
    double listrate = 0;
    for (const bookfile& file : files) {
      int rows = 0;
      const double seconds = leastload(file.path, workers, runs, &rows);
      const double bytes = static_cast<double>(sizeof_(file.path));
      const double rate = bytes / seconds;
      if (listrate == 0) {
        listrate = rate;
      }
      std::printf("| %s | %.0f | %d | %d | %.1f | %.0f | %.2f |\n", file.kind, bytes, rows, workers,
                  seconds * 1000, rate / 1e6, rate / listrate);
    }
  }
  for (const bookfile& file : files) {
    std::remove(file.path.c_str());
  }
  return 0;
}
