// The benchmarks: start-up (count, create the tables, load), a selective
// search, a search with no match and the search that prints every record to
// a file, each for the fast code of the program, for the plain method and
// for the floor that no method can beat on this machine; then the peak
// memory of the real telquin binary. At the end a table of medians and of
// the ratios to the plain method and to the floor.
//
//   telquin_bench [--people=1000000,10000000] [--scratch=DIR] [--world] [--onecore=N]
//                 [benchmark flags]
//
// With --world two names in three in the lists have letters beyond ASCII.
// The one-core start-up and its floor run pinned to core N (default: the
// first core this process may run on); the start-ups of the UTF-8 list
// beside the ASCII one use a second list, two names in three beyond ASCII.
//
// The lists are generated into the scratch directory (default /tmp) and
// stay in the page cache, so reading them costs what a second start costs.
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activelist.h"
#include "dialogue.h"
#include "generatelist.h"
#include "initials.h"
#include "listfile.h"
#include "loadlist.h"
#include "phonetables.h"
#include "plainsearch.h"
#include "search.h"
#include "searchtext.h"
#include "streamconsole.h"
#include "workers.h"

namespace telquin::bench {
namespace {

// The dialogue's console in the benchmark: lines from their stream, no keys.
testing::streamconsole console;

std::string scratch = "/tmp";
bool worldly = false;
int onecore = -1;  // the core of the one-core start-up

std::string listpath(std::int64_t people, bool world) {
  return scratch + "/telquin_bench_" + (world ? "world_" : "") + std::to_string(people) + ".txt";
}
std::string listpath(std::int64_t people) { return listpath(people, worldly); }

// A loaded list and what its searches keep, without and with the word
// passes; for the plain method, its listed flags.
struct searchable {
  std::unique_ptr<phonetables> tables;
  std::unique_ptr<searchmarks> marks;
  std::unique_ptr<searchmarks> wordmarks;
  std::vector<char> listed;
};

// Loads the list at path as the program does; ends the benchmark when it
// cannot.
std::unique_ptr<phonetables> loaded(const std::string& path, int workers = 0) {
  loadedlist list = loadlist(path.c_str(), stderr, nullptr, workers);
  if (list.status != loadstatus::loaded) {
    std::fprintf(stderr, "telquin_bench: cannot load %s\n", path.c_str());
    std::exit(1);
  }
  return std::move(list.tables);
}

// Writes the list of that many people once per run.
void makelist(std::int64_t people, bool world = worldly) {
  const std::string path = listpath(people, world);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || !generatelist(out, static_cast<std::uint64_t>(people), 1, world) ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "telquin_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Loaded tables kept between the search benchmarks of one size: the fast
// load and the plain load, each for its own search.
std::map<std::int64_t, searchable> fastloaded, plainloaded;

searchable& fasttables(std::int64_t people) {
  searchable& list = fastloaded[people];
  if (!list.tables) {
    plainloaded.clear();  // at most one size's tables at a time
    for (auto it = fastloaded.begin(); it != fastloaded.end();) {
      it = it->first == people ? std::next(it) : fastloaded.erase(it);
    }
    list.tables = loaded(listpath(people));
    list.marks = std::make_unique<searchmarks>(list.tables->numpeople());
  }
  return list;
}

searchable& plaintables(std::int64_t people) {
  searchable& list = plainloaded[people];
  if (!list.tables) {
    list.tables = std::make_unique<phonetables>(static_cast<int>(people), listencoding{});
    list.listed.resize(static_cast<std::size_t>(people) + 1);
    plain::read(tablewriter(*list.tables), listpath(people).c_str(), stderr);
  }
  return list;
}

/* ---------------- Start-up ---------------- */

void startupfast(benchmark::State& state) {
  const std::int64_t people = state.range(0);
  const std::string path = listpath(people);
  for (auto _ : state) {
    auto made = loaded(path);
    benchmark::DoNotOptimize(made->filled());
    state.PauseTiming();  // the program never gives its tables back
    made.reset();
    state.ResumeTiming();
  }
}

void startupplain(benchmark::State& state) {
  const std::int64_t people = state.range(0);
  const std::string path = listpath(people);
  for (auto _ : state) {
    const std::int64_t lines = plain::initialread(path.c_str());
    auto made = std::make_unique<phonetables>(static_cast<int>(lines), listencoding{});
    benchmark::DoNotOptimize(plain::read(tablewriter(*made), path.c_str(), stderr));
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
}

// Reads the whole file through one 64 KiB buffer; returns the bytes read.
std::size_t readthrough(const std::string& path) {
  static char chunk[1 << 16];
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    return 0;
  }
  std::setvbuf(in, nullptr, _IONBF, 0);
  std::size_t total = 0;
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, in)) {
    total += got;
  }
  std::fclose(in);
  benchmark::DoNotOptimize(chunk);
  return total;
}

// Writes one byte into every page of the table: the first touch that maps
// and clears the page, which any load must pay.
void firsttouch(char* table, std::size_t size) {
  for (std::size_t at = 0; at < size; at += 4096) {
    table[at] = 0;
  }
  if (size > 0) {
    table[size - 1] = 0;
  }
  benchmark::ClobberMemory();
}

// The loaded tables of people records (the three field tables and the
// initials), each page touched once: in tables as the program creates
// it, with huge pages asked for (hugepages true), or in one plain allocation
// of as many bytes, in 4 KiB pages.
struct touchedtables {
  std::unique_ptr<phonetables> program;
  std::unique_ptr<char[]> plainpages;
};

touchedtables touchtables(std::int64_t people, bool hugepages) {
  const auto slots = static_cast<std::size_t>(people);
  touchedtables made;
  if (hugepages) {
    made.program = std::make_unique<phonetables>(static_cast<int>(people), listencoding{});
    const tablewriter program(*made.program);
    for (char* table : {program.firstname(), program.surname(), program.phone()}) {
      firsttouch(table, slots * slotsize);
    }
    firsttouch(program.initials(), phonetables::initialsbytes(static_cast<int>(people)));
  } else {
    const std::size_t bytes = slots * (3 * slotsize + 4);
    made.plainpages.reset(new char[bytes]);
    firsttouch(made.plainpages.get(), bytes);
  }
  return made;
}

// The floor of start-up: the list read twice and the loaded tables touched.
void startupfloor(benchmark::State& state, bool hugepages) {
  const std::string path = listpath(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(readthrough(path));
    benchmark::DoNotOptimize(readthrough(path));
    touchedtables made = touchtables(state.range(0), hugepages);
    state.PauseTiming();
    made = {};
    state.ResumeTiming();
  }
}

// The worker counts of the search to a pipe: one, four and every core (0
// stands for all of them, as availablecores counts them).
constexpr int allcores = 0;
int workercount(int workers) { return workers == allcores ? availablecores() : workers; }

// Start-up on workers workers: the list counted and loaded in stretches.
void startupworkers(benchmark::State& state, int workers) {
  const std::string path = listpath(state.range(0));
  const int count = workercount(workers);
  for (auto _ : state) {
    auto made = loaded(path, count);
    benchmark::DoNotOptimize(made->filled());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
}

// Its floor: the list read once, and the tables' pages touched by as many
// threads as there are workers, each its own share, as the stretches touch
// them.
void startupworkersfloor(benchmark::State& state, int workers) {
  const std::string path = listpath(state.range(0));
  const int count = workercount(workers);
  const auto people = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(readthrough(path));
    auto made = std::make_unique<phonetables>(people, listencoding{});
    const tablewriter tables(*made);
    runonworkers(count, [&](int worker) {
      const int from = sharestart(worker, count, people);
      const int to = sharestart(worker + 1, count, people);
      for (char* table : {tables.firstname(), tables.surname(), tables.phone()}) {
        firsttouch(table + phonetables::slotat(from),
                   phonetables::slotat(to) - phonetables::slotat(from));
      }
      // The initials lie in runs of records; a worker touches the runs that
      // begin in its share.
      const std::size_t first = phonetables::initialsbytes(from);
      firsttouch(tables.initials() + first, phonetables::initialsbytes(to) - first);
    });
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
}

/* ---------------- Start-up on one core ---------------- */

// Runs its benchmark on the one core alone, as taskset would, and lets it
// run where it could again afterwards; with single false, changes nothing.
class pinned {
 public:
  explicit pinned(bool single = true) : single_(single) {
    if (single_ && sched_getaffinity(0, sizeof before_, &before_) == 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(onecore, &one);
      sched_setaffinity(0, sizeof one, &one);
    } else {
      single_ = false;
    }
  }
  ~pinned() {
    if (single_) {
      sched_setaffinity(0, sizeof before_, &before_);
    }
  }
  pinned(const pinned&) = delete;
  pinned& operator=(const pinned&) = delete;

 private:
  bool single_;
  cpu_set_t before_{};
};

// The start-up on the one core, loaded by one worker; of the UTF-8 list
// beside the ASCII one when world.
void startuponecore(benchmark::State& state, bool world) {
  const std::string path = listpath(state.range(0), world);
  const pinned here;
  for (auto _ : state) {
    auto made = loaded(path, 1);
    benchmark::DoNotOptimize(made->filled());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
}

// The LFs of a piece, 16 bytes at a time, the counts of each byte lane
// summed every 255 steps, as fast as a count can go on one core.
std::int64_t countlfs(const unsigned char* p, std::size_t size) {
  std::int64_t lfs = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (size - at >= 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int steps = 0; steps < 255 && size - at >= 16; ++steps, at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    lfs += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  return lfs + std::count(p + at, p + size, '\n');
}

// The list read with pread in 64 KiB pieces; with counting its LFs
// counted as it goes. Returns the LFs, or the bytes read.
std::int64_t preadthrough(const std::string& path, bool counting) {
  static unsigned char piece[1 << 16];
  const int file = open(path.c_str(), O_RDONLY);
  if (file < 0) {
    return 0;
  }
  std::int64_t total = 0;
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(file, piece, sizeof piece, at);
    if (got <= 0) {
      break;
    }
    at += got;
    if (counting) {
      total += countlfs(piece, static_cast<std::size_t>(got));
    } else {
      total += got;
    }
  }
  close(file);
  benchmark::DoNotOptimize(piece);
  return total;
}

// The floor of the one-core start-up, what no load can skip: on the same
// core, the list read twice with pread (its LFs counted the first time),
// then one byte written into every 4 KiB page of fresh memory of 121 bytes
// a line, with huge pages asked for.
void startuponecorefloor(benchmark::State& state) {
  const std::string path = listpath(state.range(0));
  const pinned here;
  for (auto _ : state) {
    const std::int64_t lines = preadthrough(path, true);
    benchmark::DoNotOptimize(preadthrough(path, false));
    const auto bytes = static_cast<std::size_t>(lines) * 121;
    void* const memory =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    madvise(memory, bytes, MADV_HUGEPAGE);
    firsttouch(static_cast<char*>(memory), bytes);
    state.PauseTiming();
    munmap(memory, bytes);
    state.ResumeTiming();
  }
}

/* ---------------- Searches ---------------- */

// A scratch stream holding the typed line, rewound for every search.
struct typedline {
  explicit typedline(const char* text) : stream(std::tmpfile()) {
    std::fputs(text, stream);
    std::fputc('\n', stream);
  }
  ~typedline() { std::fclose(stream); }
  std::FILE* again() {
    std::rewind(stream);
    return stream;
  }
  std::FILE* stream;
};

// Where the results go: /dev/null for the selective searches, a fresh file
// for the search that prints everybody, so that its cost is that of writing
// a file. The file of the run before is removed while the clock is stopped:
// opening it again would truncate it, and giving back its pages (about 9 ms
// for a million people on tmpfs) is no part of printing.
struct resultfile {
  explicit resultfile(bool real)
      : path(real ? scratch + "/telquin_bench_results.txt" : "/dev/null") {}
  ~resultfile() { removeold(); }
  std::FILE* open(benchmark::State& state) const {
    state.PauseTiming();
    removeold();
    state.ResumeTiming();
    return std::fopen(path.c_str(), "wb");
  }
  void removeold() const {
    if (path != "/dev/null") {
      std::remove(path.c_str());
    }
  }
  std::string path;
};

void searchfast(benchmark::State& state, const char* text) {
  searchable& list = fasttables(state.range(0));
  typedline line(text);
  const resultfile results(text[0] == '\0');
  for (auto _ : state) {
    std::FILE* out = results.open(state);
    mysearch(console, *list.tables, *list.marks, line.again(), out);
    std::fclose(out);
  }
}

void searchplain(benchmark::State& state, const char* text) {
  searchable& list = plaintables(state.range(0));
  typedline line(text);
  const resultfile results(text[0] == '\0');
  for (auto _ : state) {
    std::FILE* out = results.open(state);
    plain::mysearch(*list.tables, list.listed.data(), line.again(), out);
    std::fclose(out);
  }
}

// The dialogue's search for text with the word passes (-w), on workers
// workers (0: by the worker rule), printed to /dev/null.
void searchwords(benchmark::State& state, const char* text, int workers) {
  searchable& list = fasttables(state.range(0));
  // Made only here, so that the other searches run beside the memory they
  // always had.
  if (!list.wordmarks) {
    list.wordmarks = std::make_unique<searchmarks>(list.tables->numpeople(), true);
  }
  typedline line(text);
  const resultfile results(false);
  for (auto _ : state) {
    std::FILE* out = results.open(state);
    mysearch(console, *list.tables, *list.wordmarks, line.again(), out, workers);
    std::fclose(out);
  }
}

// The dialogue's search for "sm" on workers workers, its output to a pipe
// that another process drains, as when telquin's output goes to a pager.
void searchpipe(benchmark::State& state, int workers) {
  searchable& list = fasttables(state.range(0));
  typedline line("sm");
  std::FILE* out = popen("cat >/dev/null", "w");
  if (out == nullptr) {
    state.SkipWithError("no pipe");
    return;
  }
  for (auto _ : state) {
    mysearch(console, *list.tables, *list.marks, line.again(), out, workercount(workers));
    std::fflush(out);
  }
  pclose(out);
}

// The floor of a search: one pass over the first bytes of the two name
// tables, which any scan that looks at every record must make, shared out
// among workers workers as the search shares its passes.
void searchfloor(benchmark::State& state, int workers) {
  const phonetables& list = *fasttables(state.range(0)).tables;
  const int count = workercount(workers);
  const int records = list.numpeople();
  for (auto _ : state) {
    std::vector<unsigned> sums(static_cast<std::size_t>(count));
    runonworkers(count, [&](int worker) {
      unsigned sum = 0;
      const std::size_t end = phonetables::slotat(sharestart(worker + 1, count, records));
      for (std::size_t at = phonetables::slotat(sharestart(worker, count, records)); at < end;
           at += slotsize) {
        sum += static_cast<unsigned char>(list.firstname()[at]) ^
               static_cast<unsigned char>(list.surname()[at]);
      }
      sums[static_cast<std::size_t>(worker)] = sum;
    });
    benchmark::DoNotOptimize(sums.data());
  }
}

// The floor of printing everybody to a file: as many bytes as those result
// lines, written to a fresh file in pieces of the size the search writes
// (its buffer of 256 KiB).
void searchallfloor(benchmark::State& state) {
  searchable& list = fasttables(state.range(0));
  const resultfile results(true);
  std::FILE* out = std::fopen(results.path.c_str(), "wb");
  typedline line("");
  mysearch(console, *list.tables, *list.marks, line.again(), out);
  const long total = std::ftell(out);
  std::fclose(out);
  static char piece[1 << 18];
  std::memset(piece, ' ', sizeof piece);
  for (auto _ : state) {
    out = results.open(state);
    for (long left = total; left > 0; left -= static_cast<long>(sizeof piece)) {
      std::fwrite(
          piece, 1,
          left < static_cast<long>(sizeof piece) ? static_cast<std::size_t>(left) : sizeof piece,
          out);
    }
    std::fclose(out);
  }
}

/* ---------------- A list that changes ---------------- */

// The list in use of the dialogue, loaded once for the size being measured.
activelist& inuse(std::int64_t people) {
  static std::unique_ptr<activelist> list;
  static std::int64_t loadedpeople = -1;
  if (!list || loadedpeople != people) {
    list.reset();
    list = std::make_unique<activelist>(listpath(people), true);
    list->load(stderr, false);
    loadedpeople = people;
  }
  return *list;
}

// The check before every search of the dialogue: is the file still as it
// was when it was loaded?
void changecheck(benchmark::State& state) {
  const activelist& list = inuse(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.changed());
  }
}

// What an edit of the list costs at the next search: the list loaded into
// new tables while the old ones are still in use, then the switch, which
// gives the old ones back.
void reload(benchmark::State& state) {
  activelist& list = inuse(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.load(stderr, false));
  }
}

// The rare search and its floor run on the one core (the calling thread
// pinned, the search on one worker), or on every core (0 workers: by the
// worker rule, as the program).
// The search "zyx", which nobody matches, printed to /dev/null.
void searchrare(benchmark::State& state, bool single) {
  searchable& list = fasttables(state.range(0));
  const pinned core(single);
  typedline line("zyx");
  const resultfile results(false);
  for (auto _ : state) {
    std::FILE* out = results.open(state);
    mysearch(console, *list.tables, *list.marks, line.again(), out, single ? 1 : 0);
    std::fclose(out);
  }
}

// Its floor: 4 bytes a person of an array of their own, summed in a plain
// loop, on the same core or shared out among every core.
void rarefloor(benchmark::State& state, bool single) {
  const pinned core(single);
  const auto people = static_cast<int>(state.range(0));
  const auto bytes = static_cast<std::size_t>(people) * 4;
  std::unique_ptr<unsigned char[]> array(new unsigned char[bytes]);
  for (std::size_t at = 0; at < bytes; ++at) {
    array[at] = static_cast<unsigned char>(at * 7);
  }
  const int count = single ? 1 : availablecores();
  for (auto _ : state) {
    std::vector<unsigned> sums(static_cast<std::size_t>(count));
    runonworkers(count, [&](int worker) {
      unsigned sum = 0;
      const std::size_t end = static_cast<std::size_t>(sharestart(worker + 1, count, people)) * 4;
      for (std::size_t at = static_cast<std::size_t>(sharestart(worker, count, people)) * 4;
           at < end; ++at) {
        sum += array[at];
      }
      sums[static_cast<std::size_t>(worker)] = sum;
    });
    benchmark::DoNotOptimize(sums.data());
  }
}

// How many records of the list the initials let a search for text fetch
// (those of the forward pass and those of the reverse one, whose names it
// then compares), and how many it prints.
struct fetches {
  long long fetched = 0;
  long long printed = 0;
};

fetches countfetches(std::int64_t people, const char* text) {
  searchable& list = fasttables(people);
  const phonetables& tables = *list.tables;
  searchtext prepared{};
  preparetext(text, tables.encoding().utf8, prepared);
  fetches counted;
  for (std::size_t side = 0; side < 2; ++side) {
    for (int record = 0; record < tables.filled(); ++record) {
      const initialpair pair = initialsin(tables.initials(), phonetables::initialsat(record, side));
      counted.fetched += ((pair ^ prepared.wanted) & prepared.decided) == 0 ? 1 : 0;
    }
  }
  typedline line(text);
  std::FILE* out = std::tmpfile();
  mysearch(console, tables, *list.marks, line.again(), out);
  std::rewind(out);
  // A row has its three columns, 18 + 1 + 18 + 1 + 24 wide; the prompt, the
  // empty line and "** No matches **" are shorter.
  char row[4096];
  while (std::fgets(row, sizeof row, out) != nullptr) {
    counted.printed += std::strlen(row) > 60 ? 1 : 0;
  }
  std::fclose(out);
  return counted;
}

/* ---------------- Peak memory of the real program ---------------- */

// Runs the telquin binary in a scratch directory on the list of that many
// people, in a session of its own (no controlling terminal, so it does one
// search and ends), with "sm" on a pipe as standard input and its output
// thrown away, with -w when laterwords; returns its peak resident memory in
// bytes, or -1.
long long peakmemory(std::int64_t people, bool laterwords = false) {
  const std::string folder = scratch + "/telquin_bench_run_" + std::to_string(people);
  const std::string list = folder + "/" + listname;
  const std::string command =
      "mkdir -p '" + folder + "' && ln -sf '" + listpath(people) + "' '" + list + "'";
  if (std::system(command.c_str()) != 0) {
    return -1;
  }
  int input[2];
  if (pipe(input) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    std::FILE* discard = std::freopen("/dev/null", "w", stdout);
    if (discard == nullptr || chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    if (laterwords) {
      execl(TELQUIN_BINARY, "telquin", "-w", static_cast<char*>(nullptr));
    } else {
      execl(TELQUIN_BINARY, "telquin", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(input[0]);
  const char typed[] = "sm\n";
  const ssize_t written = write(input[1], typed, sizeof typed - 1);
  close(input[1]);
  int status = 0;
  struct rusage usage {};
  if (child < 0 || written < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

/* ---------------- The table of figures ---------------- */

// Keeps the median of every benchmark, by name, for the table at the end.
class collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.aggregate_name == "median" && !run.error_occurred) {
        medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> medians;  // milliseconds
};

// The median of one benchmark (in its own unit), or 0 when it did not run.
double medianof(const collector& figures, const std::string& name) {
  const auto it = figures.medians.find(name);
  return it == figures.medians.end() ? 0.0 : it->second;
}

// Prints the medians as a Markdown table, each beside the plain method and
// the floor it is held to, then the peak memory.
void printtable(const collector& figures, const std::vector<std::int64_t>& sizes,
                const std::map<std::int64_t, long long>& peaks,
                const std::map<std::int64_t, long long>& wordpeaks, long long onepeak,
                long long onewordpeak,
                const std::map<std::int64_t, std::map<std::string, fetches>>& fetchcounts) {
  struct row {
    const char* label;
    const char* measure;
    const char* floor;  // the benchmark of the floor, or nullptr
  };
  const row rows[] = {
      {"start-up (floor: huge pages)", "startup", "startup/floor"},
      {"start-up (floor: 4 KiB pages)", "startup", "startup/floor4k"},
      {"search \"sm\"", "search_sm", "search_floor"},
      {"search \"sx\", no match", "search_nomatch", "search_floor"},
      {"search \"Sö\" (folds to \"so\")", "search_accented", "search_floor"},
      {"search \"ΣΟ\"", "search_greek", "search_floor"},
      {"search \"\", all to a file", "search_all", "search_all/floor"},
      {"search \"555 01\", names and numbers", "search_number", "search_floor"},
      {"search \"sm\" with -w, words too", "search_words_sm", "search_floor"},
      {"search \"sx\" with -w, no match", "search_words_nomatch", "search_floor"},
      {"search \"555 01\" with -w, words and numbers", "search_words_number", "search_floor"},
      {"search \"sm\" with -w, 1 worker", "search_words_sm/w1", "search_floor"},
      {"start-up, 1 worker", "startup/w1", "startup_floor/w1"},
      {"start-up, 4 workers", "startup/w4", "startup_floor/w4"},
      {"start-up, all workers", "startup/wall", "startup_floor/wall"},
      {"start-up, one core, 1 worker", "startup_onecore/ascii", "startup_onecore/floor"},
      {"start-up of the UTF-8 list, one core (floor: ASCII)", "startup_onecore/world",
       "startup_onecore/ascii"},
      {"start-up of the UTF-8 list, all workers (floor: ASCII)", "startup_world/wall",
       "startup/wall"},
      {"search \"sm\" to a pipe, 1 worker", "search_sm_pipe/w1", "search_floor"},
      {"search \"sm\" to a pipe, 4 workers", "search_sm_pipe/w4", "search_floor/w4"},
      {"search \"sm\" to a pipe, all workers", "search_sm_pipe/wall", "search_floor/wall"},
      {"search \"zyx\", no match, 1 core (floor: 4 bytes a person summed)", "search_rare/core1",
       "rare_floor/core1"},
      {"search \"zyx\", no match, all cores (floor: 4 bytes a person summed)", "search_rare/wall",
       "rare_floor/wall"},
  };
  std::printf(
      "\n| people | measure | fast ms | plain ms | floor ms | plain / fast | fast / floor |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|\n");
  for (std::int64_t people : sizes) {
    const std::string size = "/" + std::to_string(people);
    const auto median = [&](const std::string& name) { return medianof(figures, name + size); };
    for (const row& line : rows) {
      // A measure with its own variant (a worker count) has no "/fast".
      const std::string measure = line.measure;
      const double fast =
          median(measure.find('/') == std::string::npos ? measure + "/fast" : measure);
      const double plainms = median(std::string(line.measure) + "/plain");
      const double floorms = median(line.floor);
      std::printf("| %lld | %s | %.2f | %.2f | %.2f | %.1f | %.2f |\n",
                  static_cast<long long>(people), line.label, fast, plainms, floorms,
                  fast > 0 ? plainms / fast : 0.0, floorms > 0 ? fast / floorms : 0.0);
    }
  }
  for (std::int64_t people : sizes) {
    const std::string size = "/" + std::to_string(people);
    for (const char* variant : {"core1", "wall"}) {
      const double rare = medianof(figures, std::string("search_rare/") + variant + size);
      if (rare == 0) {
        continue;  // not measured in this run
      }
      const double bound = 2 * medianof(figures, std::string("rare_floor/") + variant + size) + 1;
      std::printf(
          "\n%lld people, %s: search \"zyx\" %.2f ms, within 2 x floor + 1 ms = %.2f ms: %s",
          static_cast<long long>(people), variant, rare, bound, rare <= bound ? "yes" : "no");
    }
    std::printf("\n");
    for (const auto& [text, counted] : fetchcounts.at(people)) {
      std::printf("%lld people: search \"%s\" fetches %lld records, prints %lld\n",
                  static_cast<long long>(people), text.c_str(), counted.fetched, counted.printed);
    }
  }
  for (std::int64_t people : sizes) {
    const std::string size = "/" + std::to_string(people);
    std::printf(
        "\n%lld people: the change check before a search %.2f us; the list loaded again "
        "after a change %.2f ms\n",
        static_cast<long long>(people), medianof(figures, "changecheck" + size),
        medianof(figures, "reload" + size));
  }
  // The cost of a person is counted above the program's fixed cost (its code,
  // the shared runtimes, the read and result buffers), which the peak of a
  // one-person list gives. Until exec the child shares this process's pages,
  // and they count in its peak too.
  std::printf("\npeak memory of telquin, 1 person: %lld bytes\n", onepeak);
  for (const auto& [people, peak] : peaks) {
    std::printf(
        "peak memory of telquin, %lld people: %lld bytes, %.1f bytes per person above 1 person\n",
        static_cast<long long>(people), peak,
        static_cast<double>(peak - onepeak) / static_cast<double>(people - 1));
  }
  std::printf("peak memory of telquin -w, 1 person: %lld bytes\n", onewordpeak);
  for (const auto& [people, peak] : wordpeaks) {
    std::printf(
        "peak memory of telquin -w, %lld people: %lld bytes, %.1f bytes per person above 1 "
        "person without -w\n",
        static_cast<long long>(people), peak,
        static_cast<double>(peak - onepeak) / static_cast<double>(people - 1));
  }
}

std::vector<std::int64_t> parsesizes(const char* text) {
  std::vector<std::int64_t> sizes;
  while (*text != '\0') {
    char* end = nullptr;
    sizes.push_back(std::strtoll(text, &end, 10));
    text = *end == ',' ? end + 1 : end;
    if (end == text && *end != '\0') {
      break;
    }
  }
  return sizes;
}

}  // namespace
}  // namespace telquin::bench

int main(int argc, char** argv) {
  using namespace telquin::bench;
  // Every table gets pages of its own from the system and gives them back
  // when freed, as in a fresh process, so each start-up pays the first touch.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);

  std::vector<std::int64_t> sizes = {1000000};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--people=", 9) == 0) {
      sizes = parsesizes(argv[i] + 9);
    } else if (std::strcmp(argv[i], "--world") == 0) {
      worldly = true;
    } else if (std::strncmp(argv[i], "--scratch=", 10) == 0) {
      scratch = argv[i] + 10;
    } else if (std::strncmp(argv[i], "--onecore=", 10) == 0) {
      onecore = std::atoi(argv[i] + 10);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (onecore < 0) {
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    for (onecore = 0; onecore < CPU_SETSIZE - 1 && !CPU_ISSET(onecore, &cores); ++onecore) {
    }
  }
  int restcount = static_cast<int>(rest.size());
  benchmark::Initialize(&restcount, rest.data());

  std::map<std::int64_t, long long> peaks;
  std::map<std::int64_t, long long> wordpeaks;
  for (std::int64_t people : sizes) {
    makelist(people);
    if (!worldly) {
      makelist(people, true);  // for the UTF-8 start-ups beside the ASCII ones
    }
    auto add = [&](const char* name, auto&& function) {
      benchmark::RegisterBenchmark(name, function)
          ->Arg(people)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    };
    add("startup/fast", startupfast);
    add("startup/plain", startupplain);
    add("startup/floor", [](benchmark::State& state) { startupfloor(state, true); });
    add("startup/floor4k", [](benchmark::State& state) { startupfloor(state, false); });
    add("startup/w1", [](benchmark::State& state) { startupworkers(state, 1); });
    add("startup/w4", [](benchmark::State& state) { startupworkers(state, 4); });
    add("startup/wall", [](benchmark::State& state) { startupworkers(state, allcores); });
    add("startup_onecore/floor", startuponecorefloor);
    add("startup_onecore/ascii", [](benchmark::State& state) { startuponecore(state, worldly); });
    add("startup_onecore/world", [](benchmark::State& state) { startuponecore(state, true); });
    add("startup_world/wall", [](benchmark::State& state) {
      const std::string path = listpath(state.range(0), true);
      for (auto _ : state) {
        auto made = loaded(path, telquin::availablecores());
        benchmark::DoNotOptimize(made->filled());
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
      }
    });
    add("startup_floor/w1", [](benchmark::State& state) { startupworkersfloor(state, 1); });
    add("startup_floor/w4", [](benchmark::State& state) { startupworkersfloor(state, 4); });
    add("startup_floor/wall",
        [](benchmark::State& state) { startupworkersfloor(state, allcores); });
    add("search_floor", [](benchmark::State& state) { searchfloor(state, 1); });
    add("search_floor/w4", [](benchmark::State& state) { searchfloor(state, 4); });
    add("search_floor/wall", [](benchmark::State& state) { searchfloor(state, allcores); });
    add("search_sm_pipe/w1", [](benchmark::State& state) { searchpipe(state, 1); });
    add("search_sm_pipe/w4", [](benchmark::State& state) { searchpipe(state, 4); });
    add("search_sm_pipe/wall", [](benchmark::State& state) { searchpipe(state, allcores); });
    add("search_sm/fast", [](benchmark::State& state) { searchfast(state, "sm"); });
    add("search_sm/plain", [](benchmark::State& state) { searchplain(state, "sm"); });
    add("search_nomatch/fast", [](benchmark::State& state) { searchfast(state, "sx"); });
    add("search_nomatch/plain", [](benchmark::State& state) { searchplain(state, "sx"); });
    add("search_accented/fast", [](benchmark::State& state) { searchfast(state, "S\xC3\xB6"); });
    add("search_accented/plain", [](benchmark::State& state) { searchplain(state, "S\xC3\xB6"); });
    add("search_greek/fast",
        [](benchmark::State& state) { searchfast(state, "\xCE\xA3\xCE\x9F"); });
    add("search_greek/plain",
        [](benchmark::State& state) { searchplain(state, "\xCE\xA3\xCE\x9F"); });
    add("search_all/floor", searchallfloor);
    add("search_all/fast", [](benchmark::State& state) { searchfast(state, ""); });
    add("search_all/plain", [](benchmark::State& state) { searchplain(state, ""); });
    add("search_number/fast", [](benchmark::State& state) { searchfast(state, "555 01"); });
    add("search_number/plain", [](benchmark::State& state) { searchplain(state, "555 01"); });
    add("search_words_sm/fast", [](benchmark::State& state) { searchwords(state, "sm", 0); });
    add("search_words_sm/w1", [](benchmark::State& state) { searchwords(state, "sm", 1); });
    add("search_words_nomatch/fast", [](benchmark::State& state) { searchwords(state, "sx", 0); });
    add("search_words_number/fast",
        [](benchmark::State& state) { searchwords(state, "555 01", 0); });
    add("search_rare/core1", [](benchmark::State& state) { searchrare(state, true); });
    add("rare_floor/core1", [](benchmark::State& state) { rarefloor(state, true); });
    add("search_rare/wall", [](benchmark::State& state) { searchrare(state, false); });
    add("rare_floor/wall", [](benchmark::State& state) { rarefloor(state, false); });
    add("reload", reload);
    benchmark::RegisterBenchmark("changecheck", changecheck)
        ->Arg(people)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    peaks[people] = peakmemory(people);
    wordpeaks[people] = peakmemory(people, true);
  }
  makelist(1);
  const long long onepeak = peakmemory(1);
  const long long onewordpeak = peakmemory(1, true);

  collector figures;
  benchmark::RunSpecifiedBenchmarks(&figures);
  std::map<std::int64_t, std::map<std::string, fetches>> fetchcounts;
  for (std::int64_t people : sizes) {
    for (const char* text : {"sm", "zyx", "sx"}) {
      fetchcounts[people][text] = countfetches(people, text);
    }
  }
  printtable(figures, sizes, peaks, wordpeaks, onepeak, onewordpeak, fetchcounts);
  benchmark::Shutdown();
  for (std::int64_t people : sizes) {
    std::remove(listpath(people).c_str());
    std::remove(listpath(people, true).c_str());
  }
  std::remove(listpath(1).c_str());
  return 0;
}
