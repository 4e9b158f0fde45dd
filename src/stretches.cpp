// Counting and loading a list in stretches, one a worker.
#include "stretches.h"

#include <algorithm>
#include <cstring>

#include "byteclasses.h"
#include "loader.h"
#include "workers.h"

namespace telquin {
namespace {

// Where the stretch that would begin at offset begins: just after the next
// LF, or at end.
std::uint64_t linestart(const listfile& list, std::uint64_t offset, std::uint64_t end) {
  unsigned char bytes[256];
  while (offset < end) {
    const std::size_t got =
        list.readat(offset, bytes,
                    static_cast<std::size_t>(std::min<std::uint64_t>(sizeof bytes, end - offset)));
    if (got == 0) {
      return end;
    }
    const void* lf = std::memchr(bytes, '\n', got);
    if (lf != nullptr) {
      return offset + static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - bytes) + 1;
    }
    offset += got;
  }
  return end;
}

// What the count of one stretch finds: its LFs, its lines' UTF-8, its last
// byte, and whether a 0x1A ended the list in it, and where.
struct stretchcount {
  std::int64_t lfs = 0;
  utf8lines check;
  bool any = false;
  unsigned char last = '\n';
  bool ended = false;
  std::uint64_t stop = 0;
};

// Hands the pieces of the stretch [begin, end) to use in order, read into
// a buffer of the worker's own with room past each piece for the loading's
// whole words; stops at a 0x1A, and returns where the bytes used end.
template <typename user>
std::uint64_t readpieces(const listfile& list, std::uint64_t begin, std::uint64_t end,
                         const user& use, bool* ended) {
  std::vector<unsigned char> buffer(piecesize + pieceslack);
  std::uint64_t at = begin;
  while (at < end) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piecesize, end - at));
    std::size_t got = list.readat(at, buffer.data(), wanted);
    if (got == 0) {
      break;  // the file has shrunk since it was opened
    }
    const void* ctrlz = std::memchr(buffer.data(), 0x1A, got);
    if (ctrlz != nullptr) {
      got = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlz) - buffer.data());
      *ended = true;
    }
    use(buffer.data(), buffer.data() + got);
    at += got;
    if (*ended) {
      break;
    }
  }
  return at;
}

stretchcount countone(const listfile& list, const stretch& part) {
  stretchcount count;
  count.stop = readpieces(
      list, part.begin, part.end,
      [&count](const unsigned char* p, const unsigned char* end) {
        if (end > p) {
          count.lfs += countlines(p, end, count.check);
          count.any = true;
          count.last = end[-1];
        }
      },
      &count.ended);
  count.check.finish();
  return count;
}

// The stretches of the list's bytes, a worker each, each beginning at a
// line start.
std::vector<stretch> split(const listfile& list, int workers) {
  const std::uint64_t begin = list.bombytes();
  const std::uint64_t end = std::max<std::uint64_t>(list.size(), begin);
  std::vector<stretch> parts(static_cast<std::size_t>(workers));
  std::uint64_t from = begin;
  for (int worker = 0; worker < workers; ++worker) {
    auto& part = parts[static_cast<std::size_t>(worker)];
    part.begin = from;
    const std::uint64_t even = begin + (end - begin) * static_cast<std::uint64_t>(worker + 1) /
                                           static_cast<std::uint64_t>(workers);
    part.end = worker + 1 == workers ? end : std::max(from, linestart(list, even, end));
    from = part.end;
  }
  return parts;
}

}  // namespace

countedstretches countstretches(const listfile& list, int workers) {
  countedstretches counted;
  counted.parts = split(list, workers);
  std::vector<stretchcount> counts(counted.parts.size());
  runonworkers(workers, [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    counts[at] = countone(list, counted.parts[at]);
  });
  unsigned char last = '\n';
  std::size_t lastpart = 0;
  for (std::size_t at = 0; at < counted.parts.size(); ++at) {
    stretch& part = counted.parts[at];
    const stretchcount& count = counts[at];
    part.linesbefore = counted.lines;
    part.lines = count.lfs;
    counted.lines += count.lfs;
    counted.check.add(count.check);
    if (count.any) {
      last = count.last;
      lastpart = at;
    }
    if (count.ended) {
      part.end = count.stop;
      counted.parts.resize(at + 1);  // a 0x1A ends the list
      break;
    }
  }
  if (last != '\n') {
    ++counted.lines;  // the last line has no LF of its own
    ++counted.parts[lastpart].lines;
    for (std::size_t at = lastpart + 1; at < counted.parts.size(); ++at) {
      counted.parts[at].linesbefore = counted.lines;
    }
  }
  return counted;
}

namespace {

// What the loading of one stretch found.
struct stretchload {
  int filled = 0;
  problemlog problems;
  longwords kept;
};

// Moves the records of a stretch from its first possible record down to
// the first free one, where blank lines before it left records unused.
void moverecords(tablewriter tables, int from, int to, int count) {
  for (char* table : {tables.firstname(), tables.surname(), tables.phone()}) {
    std::memmove(table + phonetables::slotat(to), table + phonetables::slotat(from),
                 static_cast<std::size_t>(count) * slotsize);
  }
  std::memmove(tables.initials() + phonetables::initialsat(to),
               tables.initials() + phonetables::initialsat(from),
               static_cast<std::size_t>(count) * 2);
}

}  // namespace

int readstretches(tablewriter tables, const listfile& list, const countedstretches& counted,
                  const char* path, std::FILE* out) {
  const auto& parts = counted.parts;
  std::vector<stretchload> loads(parts.size());
  runonworkers(static_cast<int>(parts.size()), [&](int worker) {
    const stretch& part = parts[static_cast<std::size_t>(worker)];
    const auto first = static_cast<int>(part.linesbefore);
    byteclasses load(
        tables, path,
        stretchstart{first, static_cast<int>(part.linesbefore + part.lines), part.linesbefore + 1});
    bool ended = false;
    readpieces(
        list, part.begin, part.end,
        [&load](const unsigned char* p, const unsigned char* end) { load.feed(p, end); }, &ended);
    load.finish();
    stretchload& mine = loads[static_cast<std::size_t>(worker)];
    mine.filled = load.filled();
    mine.problems = load.problems();
    mine.kept = load.keptapart();
  });
  problemlog problems;
  int filled = 0;
  for (std::size_t at = 0; at < parts.size(); ++at) {
    const auto first = static_cast<int>(parts[at].linesbefore);
    if (first != filled && loads[at].filled > 0) {
      moverecords(tables, first, filled, loads[at].filled);
    }
    tables.addlongwords(loads[at].kept, filled - first);
    problems.append(loads[at].problems);
    filled += loads[at].filled;
  }
  writereports(problems, path, out);
  tables.setfilled(filled);
  return filled;
}

}  // namespace telquin
