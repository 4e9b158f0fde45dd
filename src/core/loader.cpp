// The loading step over the stretches of the list, and its reports.
#include "loader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "lineloader.h"
#include "stretches.h"
#include "workers.h"

namespace telquin {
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
  // The initials lie in runs of records, so they move a stretch at a time
  // that stays within one run at both ends.
  for (std::size_t side = 0; side < 2; ++side) {
    for (int done = 0; done < count;) {
      const auto run = static_cast<int>(phonetables::initialsrun);
      const int stretch =
          std::min({count - done, run - (from + done) % run, run - (to + done) % run});
      std::memmove(tables.initials() + phonetables::initialsat(to + done, side),
                   tables.initials() + phonetables::initialsat(from + done, side),
                   static_cast<std::size_t>(stretch) * 2);
      done += stretch;
    }
  }
}

}  // namespace

bool nulsreported(voice speaker, const listencoding& encoding) {
  return speaker == voice::command || encoding.unicodenames();
}

void writereports(const problemlog& problems, const char* path, std::FILE* out, voice speaker) {
  const char* const prefix = speaker == voice::command ? commandprefix : "";
  for (const std::string& line : problems.lines) {
    std::fprintf(out, "%s%s\n", prefix, line.c_str());
  }
  if (problems.count > reportlimit) {
    std::fprintf(out, "%s%s: %lld more line%s with problems\n", prefix, path,
                 static_cast<long long>(problems.count - reportlimit),
                 problems.count - reportlimit == 1 ? "" : "s");
  }
  // The blank line parts the reports from the banner that follows them.
  if (problems.count > 0 && speaker == voice::dialogue) {
    std::fputc('\n', out);
  }
}

int read(tablewriter tables, const listfile& list, const countedlist& counted, const char* path,
         std::FILE* out, voice speaker) {
  const auto& stretches = counted.stretches;
  // Only a list that holds a NUL byte has its lines looked at for one.
  const bool checknuls = counted.hasnul && nulsreported(speaker, tables.encoding());
  std::vector<stretchload> loads(stretches.size());
  runonworkers(static_cast<int>(stretches.size()), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    const stretch& part = stretches[at];
    const auto first = static_cast<int>(part.linesbefore);
    // Each stretch stops where the next one's records begin; the last fills
    // the tables as far as they reach.
    const int limit = at + 1 == stretches.size() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(part.linesbefore + part.lines);
    lineloader load(tables, path, stretchstart{first, limit, part.linesbefore + 1}, checknuls);
    readstretch(list, part,
                [&load](const unsigned char* p, const unsigned char* end) { load.feed(p, end); });
    load.finish();
    stretchload& mine = loads[at];
    mine.filled = load.filled();
    mine.problems = load.takeproblems();
    mine.kept = load.takekeptapart();
  });
  problemlog problems;
  int filled = 0;
  for (std::size_t at = 0; at < stretches.size(); ++at) {
    const auto first = static_cast<int>(stretches[at].linesbefore);
    if (first != filled && loads[at].filled > 0) {
      moverecords(tables, first, filled, loads[at].filled);
    }
    tables.addlongwords(loads[at].kept, filled - first);
    problems.append(loads[at].problems);
    filled += loads[at].filled;
  }
  writereports(problems, path, out, speaker);
  tables.setfilled(filled);
  return filled;
}

}  // namespace telquin
