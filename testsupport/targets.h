// The bodies of the two fuzz targets, shared by the libFuzzer entry points
// and by the corpus replay test: any bytes as the phone list, and any bytes
// as the typed search lines against a small fixed list. Each body checks what
// the search relies on after loading and holds the program's loading and
// search to the plain method of plainsearch.h, byte for byte; it returns the
// first difference found, or an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "dialogue.h"
#include "filltables.h"
#include "initials.h"
#include "listbytes.h"
#include "listcount.h"
#include "listfile.h"
#include "loader.h"
#include "loadlist.h"
#include "phonetables.h"
#include "plainsearch.h"
#include "search.h"
#include "streamconsole.h"
#include "stretchedload.h"
#include "stretches.h"

namespace telquin::fuzz {

struct outcome {
  std::string problem;   // empty when every check held
  bool toolong = false;  // a search line of 80 bytes or more came
};

struct fileclose {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using file = std::unique_ptr<std::FILE, fileclose>;

// Scratch streams: in memory where the C library has them (POSIX), in
// temporary files elsewhere. A source reads bytes from their start; a sink
// collects what is written to it.
#if defined(__unix__) || defined(__APPLE__)
// The read buffer of a source, kept for the next source when this one ends:
// the one the C library would allocate at the first read, and a fresh one
// of the source's own, each cost under the sanitizers several times a
// search over a small list.
struct readbuffer {
  static constexpr std::size_t size = 4096;
  char bytes[size];
};

inline std::vector<std::unique_ptr<readbuffer>>& sparereadbuffers() {
  static std::vector<std::unique_ptr<readbuffer>> spare;
  return spare;
}

class source {
 public:
  explicit source(std::string bytes) : bytes_(std::move(bytes)) {
    std::vector<std::unique_ptr<readbuffer>>& spare = sparereadbuffers();
    if (spare.empty()) {
      buffer_ = std::make_unique<readbuffer>();
    } else {
      buffer_ = std::move(spare.back());
      spare.pop_back();
    }
    bytes_.push_back('\0');  // fmemopen needs a buffer even for no bytes
    stream_.reset(fmemopen(bytes_.data(), bytes_.size() - 1, "r"));
    if (stream_) {
      std::setvbuf(stream_.get(), buffer_->bytes, _IOFBF, readbuffer::size);
    }
  }
  ~source() {
    stream_.reset();
    sparereadbuffers().push_back(std::move(buffer_));
  }
  source(const source&) = delete;
  source& operator=(const source&) = delete;
  std::FILE* stream() const { return stream_.get(); }

 private:
  std::string bytes_;
  std::unique_ptr<readbuffer> buffer_;
  file stream_;
};

// A sink's stream, kept for the next sink when this one ends: opening a
// memory stream costs, under the sanitizers, several times a search over a
// small list, and one rewound to its start is as good as new.
struct sinkstream {
  char* buffer = nullptr;
  std::size_t size = 0;
  file stream;
  sinkstream() : stream(open_memstream(&buffer, &size)) {}
  ~sinkstream() {
    stream.reset();
    std::free(buffer);
  }
  sinkstream(const sinkstream&) = delete;
  sinkstream& operator=(const sinkstream&) = delete;
};

inline std::vector<std::unique_ptr<sinkstream>>& sparesinks() {
  static std::vector<std::unique_ptr<sinkstream>> spare;
  return spare;
}

class sink {
 public:
  sink() {
    std::vector<std::unique_ptr<sinkstream>>& spare = sparesinks();
    if (spare.empty()) {
      kept_ = std::make_unique<sinkstream>();
    } else {
      kept_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~sink() {
    if (kept_->stream && std::fseek(kept_->stream.get(), 0, SEEK_SET) == 0) {
      std::clearerr(kept_->stream.get());
      sparesinks().push_back(std::move(kept_));
    }
  }
  sink(const sink&) = delete;
  sink& operator=(const sink&) = delete;
  std::FILE* stream() const { return kept_->stream.get(); }
  // How many bytes have been written, and what was written from byte from on.
  std::size_t length() {
    std::fflush(stream());
    return kept_->size;
  }
  std::string text(std::size_t from = 0) {
    std::fflush(stream());
    return from < kept_->size ? std::string(kept_->buffer + from, kept_->size - from)
                              : std::string();
  }

 private:
  std::unique_ptr<sinkstream> kept_;
};
#else
class source {
 public:
  explicit source(const std::string& bytes) : stream_(std::tmpfile()) {
    if (stream_) {
      std::fwrite(bytes.data(), 1, bytes.size(), stream_.get());
      std::rewind(stream_.get());
    }
  }
  std::FILE* stream() const { return stream_.get(); }

 private:
  file stream_;
};

class sink {
 public:
  sink() : stream_(std::tmpfile()) {}
  std::FILE* stream() const { return stream_.get(); }
  std::size_t length() {
    std::fflush(stream_.get());
    return static_cast<std::size_t>(std::ftell(stream_.get()));
  }
  std::string text(std::size_t from = 0) {
    const std::size_t end = length();
    std::string bytes(from < end ? end - from : 0, '\0');
    std::FILE* scratch = stream_.get();
    std::fseek(scratch, static_cast<long>(from), SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), scratch));
    std::fseek(scratch, 0, SEEK_END);
    return bytes;
  }

 private:
  file stream_;
};
#endif

// The tables of one load, each exactly as large as the program creates it,
// so that the sanitizers see any access past its end, and filled with '-', a
// byte no loaded field may hold.
inline std::unique_ptr<phonetables> tablesfor(int records, listencoding encoding = {}) {
  auto tables = std::make_unique<phonetables>(records, encoding);
  telquin::testing::filltables(*tables, '-');
  return tables;
}

inline std::string recordtext(const phonetables& tables, int record) {
  const std::size_t at = phonetables::slotat(record);
  return "record " + std::to_string(record) + " \"" + std::string(tables.firstname() + at) +
         "\" \"" + std::string(tables.surname() + at) + "\" \"" + std::string(tables.phone() + at) +
         "\"";
}

// What the search relies on in the first loaded records: each slot holds a
// NUL within its 40 bytes, and before it no '_', no '-' and no white space but
// the space; the initials are those of the joined names "first surname" and
// "surname first", their first two bytes folded by the byte rules.
inline std::string checkslots(const phonetables& tables, int loaded) {
  const char* fields[3] = {tables.firstname(), tables.surname(), tables.phone()};
  for (int record = 0; record < loaded; ++record) {
    const std::size_t at = phonetables::slotat(record);
    for (int field = 0; field < 3; ++field) {
      const char* slot = fields[field] + at;
      const void* nul = std::memchr(slot, '\0', slotsize);
      if (nul == nullptr) {
        return "record " + std::to_string(record) + " field " + std::to_string(field + 1) +
               ": no NUL within its slot";
      }
      for (const char* p = slot; p != nul; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (storedas(byte) != byte || (iswhite(byte) && byte != ' ')) {
          return recordtext(tables, record) + ": field " + std::to_string(field + 1) +
                 " holds byte " + std::to_string(byte);
        }
      }
    }
    for (int field = 0; field < 2; ++field) {
      const std::string joined =
          std::string(fields[field] + at) + ' ' + std::string(fields[1 - field] + at);
      const initialpair initial = initialsof(fold(static_cast<unsigned char>(joined[0])),
                                             fold(static_cast<unsigned char>(joined[1])));
      if (initialsin(tables.initials(),
                     phonetables::initialsat(record, static_cast<std::size_t>(field))) != initial) {
        return recordtext(tables, record) + ": initial " + std::to_string(field + 1) +
               " does not match its field";
      }
    }
  }
  return {};
}

// The first loaded records of checked agree with those of reference, which
// the named way (the plain method, say) loaded.
inline std::string checksameslots(const phonetables& checked, const phonetables& reference,
                                  int loaded, const char* referenceway) {
  for (int record = 0; record < loaded; ++record) {
    const std::size_t at = phonetables::slotat(record);
    if (std::strcmp(checked.firstname() + at, reference.firstname() + at) != 0 ||
        std::strcmp(checked.surname() + at, reference.surname() + at) != 0 ||
        std::strcmp(checked.phone() + at, reference.phone() + at) != 0) {
      return recordtext(checked, record) + " where " + referenceway + " loads " +
             recordtext(reference, record);
    }
  }
  return {};
}

// Loads the list at path into tables of numpeople records, with the
// program's loading step and with the plain method, and checks the result.
inline std::string checkload(const char* path, phonetables& tables, int* loaded,
                             std::string* reporttext = nullptr) {
  sink report;
  sink plainreport;
  if (report.stream() == nullptr || plainreport.stream() == nullptr) {
    return "no scratch file or stream could be created";
  }
  listfile list;
  if (!list.open(path)) {
    return "the list cannot be opened";
  }
  *loaded = read(tablewriter(tables), list, initialread(list, 1), path, report.stream());
  const auto plaintables = tablesfor(tables.numpeople());
  const int plainloaded = plain::read(tablewriter(*plaintables), path, plainreport.stream());
  if (*loaded < 0 || *loaded > tables.numpeople()) {
    return "read filled " + std::to_string(*loaded) + " records of tables for " +
           std::to_string(tables.numpeople());
  }
  if (*loaded != plainloaded) {
    return "read filled " + std::to_string(*loaded) + " records, the plain method " +
           std::to_string(plainloaded);
  }
  if (reporttext != nullptr) {
    *reporttext = report.text();
  }
  std::string problem = checkslots(tables, *loaded);
  if (problem.empty()) {
    problem = checksameslots(tables, *plaintables, *loaded, "the plain method");
  }
  if (problem.empty() && report.text() != plainreport.text()) {
    problem = "the problem report differs from the plain method's:\n" + report.text() +
              "\nplain:\n" + plainreport.text();
  }
  return problem;
}

// One search by the program; exited tells whether the program would end
// after it at a line too long, the result whether it would go on.
inline bool searchonce(const phonetables& tables, searchmarks& marks, std::FILE* in, std::FILE* out,
                       int workers, bool* exited) {
  testing::streamconsole console;
  const roundend ended = mysearch(console, tables, marks, in, out, workers).how;
  *exited = ended == roundend::toolong;
  return ended == roundend::searched;
}

// What is wrong with how search number search ended, compared with the plain
// method; empty when nothing is.
inline std::string endproblem(int search, bool exited, bool toolong, bool goeson,
                              bool plaingoeson) {
  const std::string which = "search " + std::to_string(search + 1);
  if (exited != toolong) {
    return which + (exited ? " ended the program" : " returned after the too-long message");
  }
  if (!exited && goeson != plaingoeson) {
    return which + (goeson ? " went on after the end of input" : " took the input as ended");
  }
  return "";
}

// The program's side of checksearches on one worker count: its own copy of
// the input, its output and what its searches keep.
struct searchrun {
  searchrun(const std::string& input, const phonetables& tables, int count)
      : in(input), marks(tables.numpeople()), workers(count) {}
  source in;
  sink out;
  searchmarks marks;
  int workers;
};

// What the plain method's search number search did, to hold each run's to.
struct plaindone {
  int search = 0;
  std::string written;
  bool toolong = false;
  bool goeson = false;
};

// The next search of run over tables, compared with the plain method's;
// empty when they agree.
inline std::string checkrun(const phonetables& tables, searchrun& run, const plaindone& reference) {
  const std::string which = std::to_string(run.workers) + " workers: ";
  const std::size_t from = run.out.length();
  bool exited = false;
  const bool goeson =
      searchonce(tables, run.marks, run.in.stream(), run.out.stream(), run.workers, &exited);
  const std::string written = run.out.text(from);
  if (written != reference.written) {
    return which + "search " + std::to_string(reference.search + 1) + " wrote:\n" + written +
           "\nwhere the plain method writes:\n" + reference.written;
  }
  const std::string problem =
      endproblem(reference.search, exited, reference.toolong, goeson, reference.goeson);
  if (!problem.empty()) {
    return which + problem;
  }
  return {};
}

// Runs searches over the filled records of tables, each reading the next
// line of input, with the plain method on its own copy of the input and then
// with the program on 1 worker, and with withworkers also on 2, 3 and 7,
// until the input has ended (and one search more, which finds it ended and
// ends the program) or searches have run. Compares what each search writes
// and how it ends. The plain method's
// search is done once for all worker counts, and the worker counts follow
// each other at once, so that the workers' threads are still awake for the
// next.
inline outcome checksearches(const phonetables& tables, const std::string& input, int searches,
                             bool withworkers) {
  outcome result;
  source plainin(input);
  sink plainout;
  std::vector<std::unique_ptr<searchrun>> runs;
  for (const int workers : {1, 2, 3, 7}) {
    if (workers > 1 && !withworkers) {
      break;
    }
    runs.push_back(std::make_unique<searchrun>(input, tables, workers));
    if (runs.back()->in.stream() == nullptr || runs.back()->out.stream() == nullptr) {
      result.problem = "no scratch file or stream could be created";
      return result;
    }
  }
  if (plainin.stream() == nullptr || plainout.stream() == nullptr) {
    result.problem = "no scratch file or stream could be created";
    return result;
  }
  std::vector<char> plainlisted(static_cast<std::size_t>(std::max(tables.numpeople(), 0)) + 1);
  static const std::string expectedtoolong =
      "Search string too long!  Re-start the program and stop messing around!\n\n";
  bool ended = false;  // the input has been read to its end
  for (int search = 0; search < searches; ++search) {
    plaindone done;
    done.search = search;
    const std::size_t plainfrom = plainout.length();
    done.goeson = plain::mysearch(tables, plainlisted.data(), plainin.stream(), plainout.stream());
    done.written = plainout.text(plainfrom);
    const std::string& expected = done.written;
    done.toolong = expected.size() >= expectedtoolong.size() &&
                   expected.compare(expected.size() - expectedtoolong.size(), std::string::npos,
                                    expectedtoolong) == 0;
    result.toolong = done.toolong;
    for (const std::unique_ptr<searchrun>& run : runs) {
      result.problem = checkrun(tables, *run, done);
      if (!result.problem.empty()) {
        return result;
      }
    }
    const bool plaingoeson = done.goeson;
    if (result.toolong || !plaingoeson || ended) {
      break;  // the program has ended here
    }
    ended = std::feof(plainin.stream()) != 0 ||
            std::ftell(plainin.stream()) >= static_cast<long>(input.size());
  }
  return result;
}

// Whether a fuzz input holds the work across workers to one worker's too:
// one input in share, picked by its bytes, so that a finding replays alike.
// Handing work to the workers' threads costs a small list more than the
// work, even when the caller takes back what a thread has not begun. A list
// target's input, whose count, loads and searches are all done again on 2,
// 3 and 7 workers, costs a few times its own work then, and checks the
// borders between the workers at new places each time; a search target's
// input, whose every search is done again, costs some ten times its own,
// over the same dozen people. So the list target checks one input in
// listworkershare, the search target one in searchworkershare, and the
// UTF-8 target, whose plain method costs more beside the hand-off, one in
// unicodeworkershare. The corpus replay of the unit tests checks the
// workers for every input.
inline constexpr std::uint32_t listworkershare = 64;
inline constexpr std::uint32_t searchworkershare = 256;
inline constexpr std::uint32_t unicodeworkershare = 16;
template <std::uint32_t share>
inline bool checksworkers(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t at = 0; at < size; ++at) {
    hash = (hash ^ data[at]) * 16777619u;
  }
  return hash % share == 0;
}

// Writes the file at path: spaces blanks, then the size bytes of data; false
// when it cannot be written whole. Where it can, a file already there is
// written over in place and cut to its new length: one truncated to nothing
// first is written out to the disk at its close by some file systems
// (ext4), which costs many times a fuzz input's work.
inline bool writefile(const char* path, const std::uint8_t* data, std::size_t size,
                      std::size_t spaces = 0) {
#if defined(__unix__) || defined(__APPLE__)
  file list(std::fopen(path, "r+b"));
  if (!list) {
    list.reset(std::fopen(path, "wb"));
  }
#else
  file list(std::fopen(path, "wb"));
#endif
  if (!list) {
    return false;
  }
  const std::string padding(spaces, ' ');
  const bool written = std::fwrite(padding.data(), 1, spaces, list.get()) == spaces &&
                       std::fwrite(data, 1, size, list.get()) == size;
#if defined(__unix__) || defined(__APPLE__)
  return written && std::fflush(list.get()) == 0 &&
         ftruncate(fileno(list.get()), static_cast<off_t>(spaces + size)) == 0;
#else
  return written;
#endif
}

// The loader reads the list in pieces of 64 KiB, and a list of a few KB
// fits in one. The same list behind enough spaces to put the border between
// the first two pieces into its middle must load the same: spaces before
// the first word change no word, no line number and no record. They make
// the first line: an empty list (or one that ends at once with 0x1A) gains
// a line of spaces only, and a byte order mark is no longer at the start,
// so such a list is left out. The check costs as much as loading 64 KiB, so
// it runs for one list length in four.
inline std::string checkshifted(const std::uint8_t* data, std::size_t size, const char* path,
                                std::int64_t lines) {
  constexpr std::size_t piece = piecesize;
  if (size % 4 != 1 || size / 2 >= piece ||
      (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)) {
    return {};
  }
  // Both as the program loads them, each list's encoding found from its own
  // bytes, which the spaces do not change.
  const telquin::testing::loadimage plain = telquin::testing::loadwith(path, 1);
  if (!writefile(path, data, size, piece - size / 2)) {
    return "no scratch file or stream could be created";
  }
  const telquin::testing::loadimage shifted = telquin::testing::loadwith(path, 1);
  if (shifted.status != loadstatus::loaded || plain.status != loadstatus::loaded) {
    return "behind spaces: the list does not load";
  }
  // The first line of each picture holds the room for records, then the rest.
  const std::size_t room = shifted.tables.find(' ');
  const std::string shiftedroom = shifted.tables.substr(0, room);
  if (shiftedroom != std::to_string(lines == 0 ? 1 : lines)) {
    return "behind spaces the list counts " + shiftedroom + " lines, not " + std::to_string(lines);
  }
  if (shifted.tables.substr(room) != plain.tables.substr(plain.tables.find(' '))) {
    return "behind spaces the list loads otherwise:\n" + shifted.tables + "\nwithout them:\n" +
           plain.tables;
  }
  if (shifted.reports != plain.reports) {
    return "behind spaces the problem report differs:\n" + shifted.reports;
  }
  return {};
}

// The list target: data is the list file, written to path. It is counted and
// loaded by the program and by the plain method, once into tables sized by
// the count and once into tables for half as many records (a list that grew
// between the two steps), and by the program once more behind spaces; then a few searches run over
// the loaded records, typed lines made of the loaded names, then the lines of data itself. With
// withworkers the count, the load and the searches are held to one worker's with 2, 3 and 7 too.
inline outcome listtarget(const std::uint8_t* data, std::size_t size, const char* path,
                          bool withworkers) {
  outcome result;
  sink report;
  if (!writefile(path, data, size) || report.stream() == nullptr) {
    result.problem = "no scratch file or stream could be created";
    return result;
  }
  listfile counted;
  const bool opened = counted.open(path);
  const countedlist one = opened ? initialread(counted, 1) : countedlist{};
  const std::int64_t lines = opened ? one.lines : -1;
  const utf8lines& bytes = one.check;
  const std::int64_t plainlines = plain::initialread(path);
  if (lines != plainlines) {
    result.problem = "initialread counts " + std::to_string(lines) + " lines, the plain method " +
                     std::to_string(plainlines);
    return result;
  }
  if (lines < 0 || static_cast<std::uint64_t>(lines) > size + 1) {
    result.problem = "initialread counts " + std::to_string(lines) + " lines in " +
                     std::to_string(size) + " bytes";
    return result;
  }
  // The encoding count, by one worker and in stretches by several, against
  // the plain method's table of well-formed UTF-8, line by line.
  const plain::utf8counts plaincounts = plain::utf8countsof(path);
  if (plain::utf8counts{bytes.validlines(), bytes.invalidlines(), bytes.beyondascii()} !=
      plaincounts) {
    result.problem = "initialread counts " + std::to_string(bytes.validlines()) +
                     " valid UTF-8 lines beyond ASCII and " + std::to_string(bytes.invalidlines()) +
                     " invalid ones, the plain method " + std::to_string(plaincounts.valid) +
                     " and " + std::to_string(plaincounts.invalid);
    return result;
  }
  for (const int workers : {2, 3, 7}) {
    if (!withworkers) {
      break;
    }
    const countedlist many = initialread(counted, workers);
    const utf8lines& check = many.check;
    if (plain::utf8counts{check.validlines(), check.invalidlines(), check.beyondascii()} !=
        plaincounts) {
      result.problem = std::to_string(workers) + " workers count " +
                       std::to_string(check.validlines()) + " valid UTF-8 lines beyond ASCII and " +
                       std::to_string(check.invalidlines()) + " invalid ones, the plain method " +
                       std::to_string(plaincounts.valid) + " and " +
                       std::to_string(plaincounts.invalid);
      return result;
    }
  }
  const int numpeople = static_cast<int>(lines);

  const auto grown = tablesfor(numpeople / 2);
  int grownloaded = 0;
  result.problem = checkload(path, *grown, &grownloaded);
  if (!result.problem.empty()) {
    result.problem = "tables for half the lines: " + result.problem;
    return result;
  }

  const auto tables = tablesfor(numpeople);
  int loaded = 0;
  result.problem = checkload(path, *tables, &loaded);
  if (result.problem.empty() && withworkers) {
    result.problem = telquin::testing::checkstretchedloads(path);
  }
  if (result.problem.empty()) {
    result.problem = checkshifted(data, size, path, lines);
  }
  if (!result.problem.empty()) {
    return result;
  }
  // Typed lines that match: the first, middle and last record by a part of
  // the forward joined name and by the surname alone (a reverse match).
  std::string typed;
  if (loaded > 0) {
    for (int record : {0, loaded / 2, loaded - 1}) {
      const std::size_t at = phonetables::slotat(record);
      const std::string surname(tables->surname() + at);
      typed += std::string(tables->firstname() + at) + " " + surname.substr(0, 3) + "\n";
      typed += surname + "\n";
    }
  }
  typed.append(reinterpret_cast<const char*>(data), size);
  return checksearches(*tables, typed, 10, withworkers);
}

// The small fixed list of the search target: forward and reverse matches,
// names that begin alike, mixed case, fields that held '_' and '-', bytes
// from 0x80 up, short and long lines, and two fields of 39 bytes whose
// joined name has the longest length a search text can have.
inline constexpr char fixedlist[] =
    "Ann Lee 555-0101\n"
    "ann_marie LEE 555-0102\n"
    "Lee Ann 555-0103\n"
    "ANNA Leeson +44_20_7946_0104\n"
    "Zo\xc3\xab \xc3\x89"
    "clair 0105\n"
    "Mary-Jo  Smith-Jones\t0106\r\n"
    "Onlyfirst\n"
    "Two Words\n"
    "Four words on_this line\n"
    "abcdefghijklmnopqrstuvwxyzabcdefghijklm ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM 0110\n"
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop toolong 0111\n"
    "lee ann 0112";

// The search target: data is what is typed, line after line, at the searches
// over the fixed list, which is written to path and loaded once; with
// withworkers also on 2, 3 and 7 workers.
inline outcome searchtarget(const std::uint8_t* data, std::size_t size, const char* path,
                            bool withworkers) {
  static const std::unique_ptr<phonetables> tables = tablesfor(12);
  static bool loadedonce = false;
  outcome result;
  if (!loadedonce) {
    const auto* list = reinterpret_cast<const std::uint8_t*>(fixedlist);
    if (!writefile(path, list, sizeof fixedlist - 1)) {
      result.problem = "no scratch file or stream could be created";
      return result;
    }
    int loaded = 0;
    result.problem = checkload(path, *tables, &loaded);
    if (result.problem.empty() && loaded != tables->numpeople()) {
      result.problem = "the fixed list loads " + std::to_string(loaded) + " records";
    }
    if (!result.problem.empty()) {
      return result;
    }
    loadedonce = true;
  }
  return checksearches(*tables, std::string(reinterpret_cast<const char*>(data), size), 16,
                       withworkers);
}

}  // namespace telquin::fuzz
