// One search over the phone tables. The passes compare each record's joined
// name with the search text byte by byte as they walk the two fields, so
// nothing is copied per record; a record whose first two bytes differ
// (nearly all of them) is dismissed from the initials table without touching
// its slots. The word passes, where they are asked for, look at every record
// the name passes left, as the initials tell nothing of a name's later
// words; a record whose field holds no space is dismissed from its slot in a
// few word reads. A text that is a number adds a last pass, over every phone
// slot, which no initials can shorten. Each pass shares the records out
// among the workers in blocks; each worker lays out the lines of what it
// found, and the blocks' lines are written in record order.
#include "search.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "initials.h"
#include "listbytes.h"  // TELQUIN_BUILTINS and TELQUIN_SSE2, which give the prefetch and the skip loop
#include "namepass.h"
#include "numbers.h"
#include "results.h"
#include "searchtext.h"
#include "unicode.h"
#include "wordpass.h"
#include "workers.h"

namespace telquin {
namespace {

// A hint that the cache line at address is needed soon.
#if defined(TELQUIN_BUILTINS)
void prefetch(const void* address) { __builtin_prefetch(address); }
#else
void prefetch(const void* /*address*/) {}
#endif

// How many records a pass collects before it looks at their names.
constexpr int batchsize = 32;

// Whether the initials of record on the pass's way agree with the text's:
// else its name cannot begin with the text.
inline bool initialsagree(const phonetables& tables, const searchtext& text, const passway& way,
                          int record) {
  const initialpair pair = initialsin(tables.initials(), phonetables::initialsat(record, way.side));
  return ((pair ^ text.wanted) & text.decided) == 0;
}

// The lowest bit set in bits, which is not 0.
#if defined(TELQUIN_BUILTINS)
inline int lowestbit(unsigned bits) { return __builtin_ctz(bits); }
#else
inline int lowestbit(unsigned bits) {
  int at = 0;
  while ((bits >> at & 1u) == 0) {
    ++at;
  }
  return at;
}
#endif

// How many records the skip loop compares at once, from a record that is a
// multiple of it: a group never crosses a run of the initials table.
constexpr int initialsgroup = 16;
static_assert(phonetables::initialsrun % initialsgroup == 0, "groups stay within a run");

// One bit a record (bit 0 for record) for those of the group that begins
// at record whose initials agree with the text's.
#if defined(TELQUIN_SSE2)
inline unsigned agreeinggroup(const char* initials, const searchtext& text, int record,
                              std::size_t side) {
  const auto* at =
      reinterpret_cast<const unsigned char*>(initials + phonetables::initialsat(record, side));
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(text.wanted));
  const __m128i decided = _mm_set1_epi16(static_cast<short>(text.decided));
  const __m128i low = _mm_cmpeq_epi16(_mm_and_si128(load16(at), decided), wanted);
  const __m128i high = _mm_cmpeq_epi16(_mm_and_si128(load16(at + 16), decided), wanted);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}
#else
inline unsigned agreeinggroup(const char* initials, const searchtext& text, int record,
                              std::size_t side) {
  const char* const at = initials + phonetables::initialsat(record, side);
  unsigned agreeing = 0;
  for (int i = 0; i < initialsgroup; ++i) {
    const initialpair pair = initialsin(at, static_cast<std::size_t>(i) * 2);
    agreeing |= static_cast<unsigned>(((pair ^ text.wanted) & text.decided) == 0) << i;
  }
  return agreeing;
}
#endif

// Collects in batch, in record order from *record up to end, up to batchsize
// records whose initials agree with the text's, asks for the first bytes of
// their two names, and moves *record past them; returns how many it found.
// The names are then compared after their cache lines have had time to
// arrive, instead of one cache miss at a time. Whole groups of records are
// compared at once, and most have none that agrees.
int collect(const phonetables& tables, const searchtext& text, const passway& way, int end,
            int* record, int (&batch)[batchsize]) {
  const std::size_t side = way.side;
  int collected = 0;
  auto keep = [&](int found) {
    const std::size_t at = phonetables::slotat(found);
    prefetch(way.first + at);
    prefetch(way.second + at);
    batch[collected++] = found;
  };
  for (; *record < end && *record % initialsgroup != 0 && collected < batchsize; ++*record) {
    if (initialsagree(tables, text, way, *record)) {
      keep(*record);
    }
  }
  for (; end - *record >= initialsgroup && collected <= batchsize - initialsgroup;
       *record += initialsgroup) {
    for (unsigned agreeing = agreeinggroup(tables.initials(), text, *record, side); agreeing != 0;
         agreeing &= agreeing - 1) {
      keep(*record + lowestbit(agreeing));
    }
  }
  for (; *record < end && collected < batchsize && end - *record < initialsgroup; ++*record) {
    if (initialsagree(tables, text, way, *record)) {
      keep(*record);
    }
  }
  return collected;
}

// Hands to take, in record order, the records of range that the pass way
// finds.
template <beginstest begins, typename taker>
void matchpass(const phonetables& tables, const searchtext& text, const passway& way,
               workrange range, const taker& take) {
  int batch[batchsize];
  for (int record = range.from; record < range.to;) {
    const int collected = collect(tables, text, way, range.to, &record, batch);
    for (int i = 0; i < collected; ++i) {
      if (passfinds<begins>(tables, way, text, batch[i])) {
        take(batch[i]);
      }
    }
  }
}

// Prints the records handed to it in that order into lines (a resultlines
// or a resultblock), each some records after the cache lines of its three
// slots were asked for: the name passes never read the phone, and a record
// just compared may have left the cache, so printing each record at once
// would wait for memory each time.
template <typename sink>
class rowprinter {
 public:
  rowprinter(const phonetables& tables, const passway& way, sink& lines)
      : tables_(tables), way_(way), phone_(tables.phone()), lines_(lines) {}
  void add(int record) {
    const std::size_t at = phonetables::slotat(record);
    prefetch(way_.first + at);
    prefetch(way_.second + at);
    prefetch(phone_ + at);
    if (waiting_ == ahead) {
      print(ring_[next_]);
    } else {
      ++waiting_;
    }
    ring_[next_] = record;
    next_ = (next_ + 1) % ahead;
  }
  // Prints the records still waiting.
  void finish() {
    for (int i = (next_ + ahead - waiting_) % ahead; waiting_ > 0;
         --waiting_, i = (i + 1) % ahead) {
      print(ring_[i]);
    }
  }

 private:
  static constexpr int ahead = 16;
  void print(int record) {
    const std::size_t at = phonetables::slotat(record);
    lines_.print(tables_.word(way_.first + at), tables_.word(way_.second + at),
                 tables_.word(phone_ + at));
  }
  const phonetables& tables_;
  const passway& way_;
  const char* phone_;
  sink& lines_;
  int ring_[ahead] = {};
  int next_ = 0;
  int waiting_ = 0;
};

// How many records one block of a pass across workers holds: enough that
// handing a block over costs little beside the work on it, and few enough
// that the lines of every worker's two blocks take little memory beside the
// tables, and that a small list still gives each worker several blocks.
int blocksize(int records, int workers) {
  constexpr int largest = 65536;
  return std::max(1, std::min(largest, records / (16 * workers)));
}

// Prints, in record order, the records that find(range, take) hands to
// take, as if one worker looked at every record; returns whether it printed
// any. On several workers the records are cut into blocks, and each block's
// records are found and laid out as lines by a worker, so that only the
// copy of the lines to the output is left to the calling thread.
template <typename finder>
bool printfound(const phonetables& tables, const passway& way, int workers, resultlines& results,
                const finder& find) {
  const int records = tables.filled();
  bool printed = false;
  if (workers <= 1) {
    // In parts, so that a write that fails stops the pass after the part.
    constexpr int part = 65536;
    rowprinter<resultlines> rows(tables, way, results);
    for (int from = 0; from < records && results.writeerror() == 0;) {
      const int to = from + std::min(part, records - from);
      find(workrange{from, to}, [&](int record) {
        rows.add(record);
        printed = true;
      });
      from = to;
    }
    rows.finish();
    return printed;
  }
  const int size = blocksize(records, workers);
  // Set once the output has failed: the blocks not yet made stay empty.
  std::atomic<bool> lost{false};
  std::vector<resultblock> made;
  made.reserve(static_cast<std::size_t>(buffersfor(workers)));
  for (int buffer = 0; buffer < buffersfor(workers); ++buffer) {
    made.emplace_back(results.layout());
  }
  inorderblocks(workers, (records + size - 1) / size,
                {[&](int block, int buffer) {
                   resultblock& lines = made[static_cast<std::size_t>(buffer)];
                   lines.clear();
                   if (lost.load(std::memory_order_relaxed)) {
                     return false;
                   }
                   rowprinter<resultblock> rows(tables, way, lines);
                   const int from = block * size;
                   find(workrange{from, std::min(records, from + size)},
                        [&rows](int record) { rows.add(record); });
                   rows.finish();
                   return lines.size() > 0;
                 },
                 [&](int /*block*/, int buffer) {
                   const resultblock& lines = made[static_cast<std::size_t>(buffer)];
                   if (!results.add(lines.lines(), lines.size())) {
                     lost.store(true, std::memory_order_relaxed);
                   }
                   printed = true;
                 }});
  return printed;
}

// The forward and the reverse name pass: prints the records whose joined
// name, joined first name first, begins with the text, then those whose name
// joined surname first does, found by workers workers; says whether each
// printed any. On several workers both passes are one run of blocks, the
// forward pass's and then the reverse pass's, so that the workers are woken
// once, and a worker that has done its share of the forward pass goes on
// with reverse blocks while the rows of the forward pass are written: no
// reverse block needs a forward block done, as the reverse pass asks the
// forward pass's rule itself.
template <beginstest begins>
void namepasses(const phonetables& tables, const searchtext& text, int workers,
                resultlines& results, bool (&printed)[2]) {
  const passway ways[2] = {forwardway(tables), reverseway(tables)};
  const int records = tables.filled();
  if (workers <= 1) {
    for (int pass = 0; pass < 2; ++pass) {
      printed[pass] =
          results.writeerror() == 0 &&
          printfound(tables, ways[pass], 1, results, [&](workrange range, const auto& take) {
            matchpass<begins>(tables, text, ways[pass], range, take);
          });
    }
    return;
  }
  const int size = blocksize(records, workers);
  const int blocks = (records + size - 1) / size;
  std::atomic<bool> lost{false};
  std::vector<resultblock> made;
  made.reserve(static_cast<std::size_t>(buffersfor(workers)));
  for (int buffer = 0; buffer < buffersfor(workers); ++buffer) {
    made.emplace_back(results.layout());
  }
  printed[0] = false;
  printed[1] = false;
  inorderblocks(workers, 2 * blocks,
                {[&](int block, int buffer) {
                   resultblock& lines = made[static_cast<std::size_t>(buffer)];
                   lines.clear();
                   const int pass = block < blocks ? 0 : 1;
                   const int from = (block - pass * blocks) * size;
                   if (!lost.load(std::memory_order_relaxed)) {
                     rowprinter<resultblock> rows(tables, ways[pass], lines);
                     matchpass<begins>(tables, text, ways[pass],
                                       workrange{from, std::min(records, from + size)},
                                       [&rows](int record) { rows.add(record); });
                     rows.finish();
                   }
                   return lines.size() > 0;
                 },
                 [&](int block, int buffer) {
                   const resultblock& lines = made[static_cast<std::size_t>(buffer)];
                   if (!results.add(lines.lines(), lines.size())) {
                     lost.store(true, std::memory_order_relaxed);
                   }
                   printed[block < blocks ? 0 : 1] = true;
                 }});
}

// The empty text: every record matches forward, so none is left for the
// reverse pass.
bool printall(const phonetables& tables, resultlines& results) {
  // In locals: every byte stored could otherwise change the tables, as far
  // as the compiler knows, and their pointers would be read again.
  const char* const firstname = tables.firstname();
  const char* const surname = tables.surname();
  const char* const phone = tables.phone();
  const int filled = tables.filled();
  for (int record = 0; record < filled; ++record) {
    const std::size_t at = phonetables::slotat(record);
    if (!results.print(tables.word(firstname + at), tables.word(surname + at),
                       tables.word(phone + at))) {
      break;  // the output has gone: nobody reads the rest
    }
  }
  return filled > 0;
}

// What a record's later-word starts hold for each of its two fields, in a
// table of the first names' and one of the surnames': that the field has
// no later word; the folded first byte of its only later word, where that
// is an ASCII letter or digit, which a folded name still begins with; or
// that only the slot can tell.
constexpr unsigned char nolaterword = 0;
constexpr unsigned char readtheslot = 1;

unsigned char laterwordstart(const phonetables& tables, const passway& way, int record) {
  if (!mayhavelaterword(tables, way, record)) {
    return nolaterword;
  }
  int count = 0;
  unsigned char first = 0;
  anylaterword(tables.word(way.first + phonetables::slotat(record)), [&](const char* start) {
    first = static_cast<unsigned char>(*start);
    return ++count > 1;
  });
  if (count == 0) {
    return nolaterword;
  }
  const bool letter = (first >= 'a' && first <= 'z') || (first >= '0' && first <= '9');
  const bool capital = first >= 'A' && first <= 'Z';
  if (count > 1 || !(letter || capital)) {
    return readtheslot;
  }
  return capital ? static_cast<unsigned char>(first + ('a' - 'A')) : first;
}

// Whether the first field of way in record may have a later word that
// begins with the text: from its later-word start, or where there are none,
// from the slot.
inline bool maylater(const phonetables& tables, const passway& way, const unsigned char* starts,
                     const searchtext& text, int record) {
  if (starts == nullptr) {
    return mayhavelaterword(tables, way, record);
  }
  const unsigned char start = starts[record];
  return start == readtheslot ||
         (start != nolaterword && start == static_cast<unsigned char>(text.searching[0]));
}

// Whether the word pass way finds record, whose field may have a later word
// and which no pass before it found: marks it when it does. The name passes
// leave no mark, so their rule is asked again here.
template <beginstest begins>
bool wordfinds(const phonetables& tables, char* marks, const searchtext& text, const passway& way,
               int record) {
  if (!laterwordbegins<begins>(tables, way, text, record) ||
      namepassesfind<begins>(tables, text, record)) {
    return false;
  }
  marks[record] = wordmark;
  return true;
}

// Hands to take, in record order, the records of range that the word pass
// way finds and that no pass before it printed: not found by the name
// passes (which leave no mark, so their rule is asked again, but only of the
// few records found here) and not marked by the first word pass. Marks those
// it hands on, for the pass after it; the first word pass clears its range's
// marks first. The records whose first field may have a later word that
// begins with the text (as their later-word fields say) are collected batchsize at a time and the
// slots of their second field asked for, as in collect.
template <beginstest begins, typename taker>
void matchwords(const phonetables& tables, char* marks, const unsigned char* starts,
                const searchtext& text, const passway& way, workrange range, const taker& take) {
  if (way.forward) {
    std::memset(marks + range.from, unmarkedword, static_cast<std::size_t>(range.to - range.from));
  }
  const std::uint64_t first = static_cast<unsigned char>(text.searching[0]) * ones;
  int batch[batchsize];
  for (int record = range.from; record < range.to;) {
    int collected = 0;
    while (record < range.to && collected < batchsize) {
      // Nearly every field has no later word, or one with another first
      // letter: eight records at a time go by on their starts alone.
      if (starts != nullptr && record + 8 <= range.to) {
        const std::uint64_t eight = loadword(starts + record);
        if ((zeromarks(eight ^ first) | zeromarks(eight ^ (readtheslot * ones))) == 0) {
          record += 8;
          continue;
        }
      }
      if (marks[record] != wordmark && maylater(tables, way, starts, text, record)) {
        prefetch(way.second + phonetables::slotat(record));
        batch[collected++] = record;
      }
      ++record;
    }
    for (int i = 0; i < collected; ++i) {
      if (wordfinds<begins>(tables, marks, text, way, batch[i])) {
        take(batch[i]);
      }
    }
  }
}

// After the two name passes: prints the records that the word passes find,
// first those found from a later word of the first name (first name first),
// then those from a later word of the surname (surname first), with workers
// workers; returns whether it printed any.
template <beginstest begins>
bool wordpasses(const phonetables& tables, char* marks, const laterwordstarts& fields,
                const searchtext& text, int workers, resultlines& results) {
  bool printed = false;
  for (const passway& way : {forwardway(tables), reverseway(tables)}) {
    if (results.writeerror() != 0) {
      break;
    }
    printed = printfound(tables, way, workers, results,
                         [&](workrange range, const auto& take) {
                           matchwords<begins>(tables, marks,
                                              way.forward ? fields.firstnames : fields.surnames,
                                              text, way, range, take);
                         }) ||
              printed;
  }
  return printed;
}

// Hands to take, in record order, the records of range whose phone
// holds the digits of wanted and that no pass printed. The name passes
// leave no mark, so their rule is asked again, but only of the few records
// whose phone matches; marks, where the word passes ran, holds theirs.
// Whether the number lookup finds record: its phone holds the digits of
// wanted, and no pass before found it.
template <beginstest begins>
bool numberfinds(const phonetables& tables, const char* marks, const searchtext& text,
                 const number& wanted, int record) {
  const std::size_t at = phonetables::slotat(record);
  return phoneholds(tables.word(tables.phone() + at), wanted) &&
         !namepassesfind<begins>(tables, text, record) &&
         (marks == nullptr || marks[record] != wordmark);
}

template <beginstest begins, typename taker>
void matchnumbers(const phonetables& tables, const char* marks, const searchtext& text,
                  const number& wanted, workrange range, const taker& take) {
  for (int record = range.from; record < range.to; ++record) {
    if (numberfinds<begins>(tables, marks, text, wanted, record)) {
      take(record);
    }
  }
}

// After the name passes (and the word passes, whose marks are marks, or
// null), for a text that is a number: prints, first name first, the records
// matchnumbers finds, with workers workers.
template <beginstest begins>
bool numberpass(const phonetables& tables, const char* marks, const searchtext& text, int workers,
                resultlines& results) {
  number wanted{};
  if (!isnumber(text.searching, wanted)) {
    return false;
  }
  return printfound(tables, forwardway(tables), workers, results,
                    [&](workrange range, const auto& take) {
                      matchnumbers<begins>(tables, marks, text, wanted, range, take);
                    });
}

// Appends to into, in record order, the records that find(range, take)
// hands to take, found on workers workers in blocks as printfound finds
// them.
template <typename finder>
void collectfound(const phonetables& tables, int workers, std::vector<int>& into,
                  const finder& find) {
  const int records = tables.filled();
  if (workers <= 1) {
    find(workrange{0, records}, [&into](int record) { into.push_back(record); });
    return;
  }
  const int size = blocksize(records, workers);
  std::vector<std::vector<int>> made(static_cast<std::size_t>(buffersfor(workers)));
  inorderblocks(workers, (records + size - 1) / size,
                {[&](int block, int buffer) {
                   std::vector<int>& found = made[static_cast<std::size_t>(buffer)];
                   found.clear();
                   const int from = block * size;
                   find(workrange{from, std::min(records, from + size)},
                        [&found](int record) { found.push_back(record); });
                   return !found.empty();
                 },
                 [&](int /*block*/, int buffer) {
                   const std::vector<int>& found = made[static_cast<std::size_t>(buffer)];
                   into.insert(into.end(), found.begin(), found.end());
                 }});
}

// Finds, group after group, what findpeople prints: the name passes, the
// word passes where marks are given, then the number lookup.
template <beginstest begins>
void matchall(const phonetables& tables, char* marks, const laterwordstarts& fields,
              const searchtext& text, int workers, foundpeople& found) {
  std::size_t group = 0;
  for (const passway& way : {forwardway(tables), reverseway(tables)}) {
    collectfound(tables, workers, found.records, [&](workrange range, const auto& take) {
      matchpass<begins>(tables, text, way, range, take);
    });
    found.groupends[group++] = found.records.size();
  }
  for (const passway& way : {forwardway(tables), reverseway(tables)}) {
    if (marks != nullptr) {
      collectfound(tables, workers, found.records, [&](workrange range, const auto& take) {
        matchwords<begins>(tables, marks, way.forward ? fields.firstnames : fields.surnames, text,
                           way, range, take);
      });
    }
    found.groupends[group++] = found.records.size();
  }
  number wanted{};
  if (isnumber(text.searching, wanted)) {
    collectfound(tables, workers, found.records, [&](workrange range, const auto& take) {
      matchnumbers<begins>(tables, marks, text, wanted, range, take);
    });
  }
  found.groupends[group] = found.records.size();
}

// Appends to into, in their order, the candidates that picks(record) takes,
// on workers workers in blocks of candidates; picks writes the marks of its
// record only.
template <typename test>
void collectamong(const std::vector<int>& candidates, int workers, std::vector<int>& into,
                  const test& picks) {
  const int count = static_cast<int>(candidates.size());
  if (workers <= 1 || count < 16384) {
    for (const int record : candidates) {
      if (picks(record)) {
        into.push_back(record);
      }
    }
    return;
  }
  const int size = blocksize(count, workers);
  std::vector<std::vector<int>> made(static_cast<std::size_t>(buffersfor(workers)));
  inorderblocks(workers, (count + size - 1) / size,
                {[&](int block, int buffer) {
                   std::vector<int>& found = made[static_cast<std::size_t>(buffer)];
                   found.clear();
                   const int from = block * size;
                   const int to = std::min(count, from + size);
                   for (int at = from; at < to; ++at) {
                     const int record = candidates[static_cast<std::size_t>(at)];
                     if (picks(record)) {
                       found.push_back(record);
                     }
                   }
                   return !found.empty();
                 },
                 [&](int /*block*/, int buffer) {
                   const std::vector<int>& found = made[static_cast<std::size_t>(buffer)];
                   into.insert(into.end(), found.begin(), found.end());
                 }});
}

// matchall over the candidates alone, in record order: every person that a
// longer text finds, an earlier text that it begins with found too, though
// perhaps in an earlier group.
template <beginstest begins>
void narrowall(const phonetables& tables, char* marks, const laterwordstarts& fields,
               const searchtext& text, int workers, const std::vector<int>& candidates,
               foundpeople& found) {
  if (marks != nullptr) {
    for (const int record : candidates) {
      marks[record] = unmarkedword;
    }
  }
  const passway forward = forwardway(tables);
  const passway reverse = reverseway(tables);
  std::size_t group = 0;
  for (const passway& way : {forward, reverse}) {
    collectamong(candidates, workers, found.records, [&](int record) {
      return initialsagree(tables, text, way, record) &&
             passfinds<begins>(tables, way, text, record);
    });
    found.groupends[group++] = found.records.size();
  }
  for (const passway& way : {forward, reverse}) {
    if (marks != nullptr) {
      collectamong(candidates, workers, found.records, [&](int record) {
        return marks[record] != wordmark &&
               maylater(tables, way, way.forward ? fields.firstnames : fields.surnames, text,
                        record) &&
               wordfinds<begins>(tables, marks, text, way, record);
      });
    }
    found.groupends[group++] = found.records.size();
  }
  number wanted{};
  if (isnumber(text.searching, wanted)) {
    collectamong(candidates, workers, found.records, [&](int record) {
      return numberfinds<begins>(tables, marks, text, wanted, record);
    });
  }
  found.groupends[group] = found.records.size();
}

}  // namespace

laterwordstarts searchmarks::laterwordfields(const phonetables& tables, int workers) {
  auto* const starts = reinterpret_cast<unsigned char*>(fields_.get());
  if (fieldsof_ == &tables && fieldsfilled_ == tables.filled()) {
    return {starts, starts + size_};
  }
  if (starts == nullptr) {
    fields_ = createtable(2 * size_);
    if (fields_ == nullptr) {
      return {};
    }
    return laterwordfields(tables, workers);
  }
  const passway forward = forwardway(tables);
  const passway reverse = reverseway(tables);
  const int records = std::min(tables.filled(), static_cast<int>(size_));
  const auto fill = [&](int from, int to) {
    for (int record = from; record < to; ++record) {
      starts[record] = laterwordstart(tables, forward, record);
      starts[size_ + static_cast<std::size_t>(record)] = laterwordstart(tables, reverse, record);
    }
  };
  if (workers <= 1) {
    fill(0, records);
  } else {
    const int size = blocksize(records, workers);
    inorderblocks(workers, (records + size - 1) / size,
                  {[&](int block, int /*buffer*/) {
                     fill(block * size, std::min(records, block * size + size));
                     return false;
                   },
                   [](int /*block*/, int /*buffer*/) {}});
  }
  fieldsof_ = &tables;
  fieldsfilled_ = tables.filled();
  return {starts, starts + size_};
}

searchmarks::searchmarks(int people, bool laterwords)
    : size_(people > 0 ? static_cast<std::size_t>(people) : 0),
      words_(laterwords),
      marks_(laterwords ? createtable(size_) : nullptr) {}

searchresult findpeople(const phonetables& tables, searchmarks& marks, const char* typed,
                        rowoutput out, int workers) {
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  const bool unicodenames = tables.encoding().unicodenames();
  resultlines results(out, unicodenames);
  searchresult result;
  if (text.namelength == 0) {
    result.found = printall(tables, results);
  } else {
    // Each pass runs only while the output takes the rows.
    const int count = searchworkersfor(tables.filled(), workers);
    const auto passes = unicodenames ? namepasses<foldedbegins> : namepasses<joinedbegins>;
    const auto laterwords = unicodenames ? wordpasses<foldedbegins> : wordpasses<joinedbegins>;
    const auto numbers = unicodenames ? numberpass<foldedbegins> : numberpass<joinedbegins>;
    char* const words = marks.wordmarks();
    const laterwordstarts fields =
        words != nullptr ? marks.laterwordfields(tables, count) : laterwordstarts{};
    bool printed[2] = {};
    passes(tables, text, count, results, printed);
    const bool inwords = results.writeerror() == 0 && words != nullptr &&
                         laterwords(tables, words, fields, text, count, results);
    const bool number = results.writeerror() == 0 && numbers(tables, words, text, count, results);
    result.found = printed[0] || printed[1] || inwords || number;
  }
  results.flush();
  result.writeerror = results.writeerror();
  return result;
}

foundpeople findmatches(const phonetables& tables, searchmarks& marks, const char* typed,
                        int workers) {
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  foundpeople found;
  if (text.namelength == 0) {
    const int filled = tables.filled();
    found.records.resize(static_cast<std::size_t>(std::max(filled, 0)));
    for (int record = 0; record < filled; ++record) {
      found.records[static_cast<std::size_t>(record)] = record;
    }
    found.groupends.fill(found.records.size());
    return found;
  }
  // Room for everybody, of which only the pages the people found take are
  // touched: the records never need to move as they grow.
  found.records.reserve(static_cast<std::size_t>(std::max(tables.filled(), 0)));
  const int count = searchworkersfor(tables.filled(), workers);
  char* const words = marks.wordmarks();
  const laterwordstarts fields =
      words != nullptr ? marks.laterwordfields(tables, count) : laterwordstarts{};
  if (tables.encoding().unicodenames()) {
    matchall<foldedbegins>(tables, words, fields, text, count, found);
  } else {
    matchall<joinedbegins>(tables, words, fields, text, count, found);
  }
  return found;
}

std::string foundrow(const phonetables& tables, const foundpeople& found, std::size_t index,
                     bool terminal) {
  const int record = found.records[index];
  const passway way = found.forwardway(index) ? forwardway(tables) : reverseway(tables);
  const std::size_t at = phonetables::slotat(record);
  const rowlayout layout(tables.encoding().unicodenames(), terminal);
  std::string row(rowlayout::longestwrite, '\0');
  const char* end = layout.line(row.data(), tables.word(way.first + at),
                                tables.word(way.second + at), tables.word(tables.phone() + at));
  row.resize(static_cast<std::size_t>(end - row.data()) - 1);  // without its line end
  return row;
}

bool narrows(const phonetables& tables, const char* earlier, const char* typed) {
  searchtext before{};
  searchtext now{};
  preparetext(earlier, tables.encoding().utf8, before);
  preparetext(typed, tables.encoding().utf8, now);
  number digits{};
  return before.namelength > 0 && now.namelength >= before.namelength &&
         std::memcmp(now.searching, before.searching, before.namelength) == 0 &&
         isnumber(before.searching, digits) == isnumber(now.searching, digits);
}

foundpeople narrowmatches(const phonetables& tables, searchmarks& marks, const char* typed,
                          foundpeople earlier, int workers) {
  std::vector<int> candidates = std::move(earlier.records);
  std::sort(candidates.begin(), candidates.end());
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  foundpeople found;
  found.records.reserve(candidates.size());
  const int count = searchworkersfor(tables.filled(), workers);
  char* const words = marks.wordmarks();
  const laterwordstarts fields =
      words != nullptr ? marks.laterwordfields(tables, count) : laterwordstarts{};
  if (tables.encoding().unicodenames()) {
    narrowall<foldedbegins>(tables, words, fields, text, count, candidates, found);
  } else {
    narrowall<joinedbegins>(tables, words, fields, text, count, candidates, found);
  }
  return found;
}

}  // namespace telquin
