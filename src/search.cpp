// One search over the phone tables. The passes compare each record's joined
// name with the search text byte by byte as they walk the two fields, so
// nothing is copied per record; a record whose first two bytes differ
// (nearly all of them) is dismissed from the initials table without touching
// its slots. A text that is a number adds a third pass, over every phone
// slot, which no initials can shorten. Each pass shares the records out
// among the workers in blocks; each worker lays out the lines of what it
// found, and the blocks' lines are written in record order.
#include "search.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bounds.h"
#include "initials.h"
#include "listbytes.h"
#include "numbers.h"
#include "results.h"
#include "text.h"
#include "unicode.h"
#include "utf8.h"
#include "workers.h"

namespace telquin {
namespace {

// The search text, folded and cleaned, and what a record's initials must
// hold for it to be looked at: wanted, in the bits decided (all of them for
// two bytes or more, the first byte's for one, none for the empty text,
// which every record matches).
struct searchtext {
  char searching[foldedlimit + 1];  // room for the fold of a UTF-8 text
  std::size_t namelength;
  unsigned char wanted;
  unsigned char decided;
};

// Makes the search text of typed (a NUL ends it, and so does the limit: 79
// bytes, or in a UTF-8 list 79 characters), folded as the names of the list
// are: by Unicode for a UTF-8 list.
void preparetext(const char* typed, bool utf8, searchtext& text) {
  char line[longestsearch + 1];
  std::size_t length = 0;
  std::size_t characters = 0;
  while (length < longestsearch && typed[length] != '\0') {
    const bool starts = !utf8 || !iscontinuation(static_cast<unsigned char>(typed[length]));
    if (starts && ++characters > searchlimit) {
      break;
    }
    ++length;
  }
  std::memcpy(line, typed, length);
  line[length] = '\0';
  if (utf8) {
    text.namelength = foldutf8(line, text.searching);
  } else {
    text.namelength = length;
    std::memcpy(text.searching, line, length + 1);
    lower(text.searching);
  }
  clean(text.searching);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.searching);
  text.wanted = initialsof(bytes[0], text.namelength > 1 ? bytes[1] : 0);
  text.decided = static_cast<unsigned char>(text.namelength > 1    ? 0xFF
                                            : text.namelength == 1 ? initialmask
                                                                   : 0);
}

// Compares the folded bytes of name with those of text from *k on, as far
// as both go, and moves *k past the bytes that agree; false at the first
// byte that differs.
bool agrees(const unsigned char* text, std::size_t n, const char* name, std::size_t* k) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p != '\0' && *k < n;
       ++p, ++*k) {
    if (fold(*p) != text[*k]) {
      return false;
    }
  }
  return true;
}

// Whether the folded joined name "first second" begins with the n bytes of
// text, which is folded and cleaned already. The same as joining, folding,
// cutting at n and comparing whole strings, without the copy.
bool joinedbegins(const unsigned char* text, std::size_t n, const char* first, const char* second) {
  std::size_t k = 0;
  if (!agrees(text, n, first, &k)) {
    return false;
  }
  if (k == n) {
    return true;
  }
  if (text[k++] != ' ') {
    return false;
  }
  return agrees(text, n, second, &k) && k == n;
}

// A hint that the cache line at address is needed soon.
#if defined(TELQUIN_BUILTINS)
void prefetch(const void* address) { __builtin_prefetch(address); }
#else
void prefetch(const void* /*address*/) {}
#endif

// One pass: which field comes first in the joined name, which byte of each
// record's initials belongs to it, and whether it is the forward pass (which
// marks what it prints as listed) or the reverse one (which leaves out what
// is listed).
struct passway {
  const char* first;
  const char* second;
  std::size_t side;
  bool forward;
};

// How many records a pass collects before it looks at their names.
constexpr int batchsize = 32;

// Collects in batch, in record order from *record up to end, up to batchsize
// records whose initials agree with the text's, asks for the first bytes of
// their two names, and moves *record past them; returns how many it found.
// The names are then compared after their cache lines have had time to
// arrive, instead of one cache miss at a time.
int collect(const phonetables& tables, const searchtext& text, const passway& way, int end,
            int* record, int* batch) {
  const auto* initials = reinterpret_cast<const unsigned char*>(tables.initials());
  int collected = 0;
  for (; *record < end && collected < batchsize; ++*record) {
    if (((initials[phonetables::initialsat(*record) + way.side] ^ text.wanted) & text.decided) ==
        0) {
      const std::size_t at = phonetables::slotat(*record);
      prefetch(way.first + at);
      prefetch(way.second + at);
      batch[collected++] = *record;
    }
  }
  return collected;
}

// Whether a joined name begins with the text: by bytes (joinedbegins), or
// by the Unicode fold (foldedbegins). A parameter of the pass, so that each
// pass has its test inlined.
using beginstest = bool (*)(const unsigned char*, std::size_t, const char*, const char*);

// Hands to take, in record order, the records of range whose joined
// name, joined the pass's way, begins with the text; the forward pass clears
// the range's flags and marks those listed, the reverse pass leaves out those
// marked. Each worker has a range of its own, so each writes only its own
// records' flags.
template <beginstest begins, typename taker>
void matchpass(const phonetables& tables, char* listed, const searchtext& text, const passway& way,
               workrange range, const taker& take) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.searching);
  if (way.forward) {
    // Each search begins with nobody listed; the worker of a range clears
    // its flags, so that no pass over every flag runs on one thread.
    std::memset(listed + range.from, 'n', static_cast<std::size_t>(range.to - range.from));
  }
  int batch[batchsize];
  for (int record = range.from; record < range.to;) {
    const int collected = collect(tables, text, way, range.to, &record, batch);
    for (int i = 0; i < collected; ++i) {
      const std::size_t at = phonetables::slotat(batch[i]);
      const char* const first = tables.word(way.first + at);
      const char* const second = tables.word(way.second + at);
      if ((way.forward || listed[batch[i]] != 'y') &&
          begins(bytes, text.namelength, first, second)) {
        if (way.forward) {
          listed[batch[i]] = 'y';
        }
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
                     return;
                   }
                   rowprinter<resultblock> rows(tables, way, lines);
                   const int from = block * size;
                   find(workrange{from, std::min(records, from + size)},
                        [&rows](int record) { rows.add(record); });
                   rows.finish();
                 },
                 [&](int /*block*/, int buffer) {
                   const resultblock& lines = made[static_cast<std::size_t>(buffer)];
                   if (!results.add(lines.lines(), lines.size())) {
                     lost.store(true, std::memory_order_relaxed);
                   }
                   printed = printed || lines.size() > 0;
                 }});
  return printed;
}

// Prints the records whose joined name, joined the pass's way, begins with
// the text, found by workers workers; returns whether it printed any.
template <beginstest begins>
bool searchpass(const phonetables& tables, char* listed, const searchtext& text, const passway& way,
                int workers, resultlines& results) {
  return printfound(tables, way, workers, results, [&](workrange range, const auto& take) {
    matchpass<begins>(tables, listed, text, way, range, take);
  });
}

// The empty text: every record matches forward, so none is left for the
// reverse pass.
bool printall(const phonetables& tables, char* listed, resultlines& results) {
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
    listed[record] = 'y';
  }
  return filled > 0;
}

// Hands to take, in record order, the records of range whose phone
// holds the digits of wanted and that neither pass printed. The reverse
// pass leaves no mark, so its match is asked again, with its test, but only
// of the few records whose phone matches.
template <typename taker>
void matchnumbers(const phonetables& tables, const char* listed, const searchtext& text,
                  const number& wanted, beginstest begins, workrange range, const taker& take) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.searching);
  for (int record = range.from; record < range.to; ++record) {
    const std::size_t at = phonetables::slotat(record);
    if (listed[record] != 'y' && phoneholds(tables.word(tables.phone() + at), wanted) &&
        !begins(bytes, text.namelength, tables.word(tables.surname() + at),
                tables.word(tables.firstname() + at))) {
      take(record);
    }
  }
}

// After the two passes, for a text that is a number: prints, first name
// first, the records matchnumbers finds, with workers workers.
bool numberpass(const phonetables& tables, const char* listed, const searchtext& text,
                beginstest begins, int workers, resultlines& results) {
  number wanted{};
  if (!isnumber(text.searching, wanted)) {
    return false;
  }
  const passway way{tables.firstname(), tables.surname(), 0, true};
  return printfound(tables, way, workers, results, [&](workrange range, const auto& take) {
    matchnumbers(tables, listed, text, wanted, begins, range, take);
  });
}

}  // namespace

listedflags::listedflags(int people)
    : size_(people > 0 ? static_cast<std::size_t>(people) : 0), flags_(createtable(size_)) {}

void listedflags::unlistall(int records) {
  if (records > 0) {
    std::memset(flags_.get(), 'n', static_cast<std::size_t>(records));
  }
}

searchresult findpeople(const phonetables& tables, listedflags& flags, const char* typed,
                        rowoutput out, int workers) {
  char* const listed = flags.listed();
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  const bool unicodenames = tables.encoding().unicodenames();
  resultlines results(out, unicodenames);
  searchresult result;
  if (text.namelength == 0) {
    result.found = printall(tables, listed, results);
  } else {
    const int count = searchworkersfor(tables.filled(), workers);
    const auto pass = unicodenames ? searchpass<foldedbegins> : searchpass<joinedbegins>;
    const bool forward =
        pass(tables, listed, text, {tables.firstname(), tables.surname(), 0, true}, count, results);
    const bool reverse = results.writeerror() == 0 &&
                         pass(tables, listed, text,
                              {tables.surname(), tables.firstname(), 1, false}, count, results);
    const bool number = results.writeerror() == 0 &&
                        numberpass(tables, listed, text, unicodenames ? foldedbegins : joinedbegins,
                                   count, results);
    result.found = forward || reverse || number;
  }
  results.flush();
  result.writeerror = results.writeerror();
  return result;
}

/* ---------------- The names that Tab completes ---------------- */

namespace {

// A joined name folded and cleaned as a search text is, so that two names
// compare as a search would compare them.
std::string foldedform(const std::string& name, bool utf8) {
  searchtext text{};
  preparetext(name.c_str(), utf8, text);
  return std::string(text.searching, text.namelength);
}

// The longest start of the first name that every name seen begins with,
// folded: the first name's folded starts at each whole character, of which
// the longest that still agrees with all is kept.
class sharedstart {
 public:
  sharedstart(const std::string& first, bool utf8) : first_(first), utf8_(utf8) {
    std::size_t at = 0;
    while (at < first.size()) {
      const int length = utf8 ? utf8length(static_cast<unsigned char>(first[at])) : 1;
      at = std::min(first.size(), at + static_cast<std::size_t>(length > 0 ? length : 1));
      starts_.push_back({at, foldedform(first.substr(0, at), utf8)});
    }
    kept_ = starts_.size();
  }
  void narrow(const std::string& name) {
    const std::string folded = foldedform(name, utf8_);
    while (kept_ > 0 &&
           folded.compare(0, starts_[kept_ - 1].second.size(), starts_[kept_ - 1].second) != 0) {
      --kept_;
    }
  }
  std::string common() const {
    return kept_ == 0 ? "" : first_.substr(0, starts_[kept_ - 1].first);
  }

 private:
  std::string first_;
  bool utf8_;
  std::vector<std::pair<std::size_t, std::string>> starts_;  // bytes of first_, their fold
  std::size_t kept_ = 0;
};

std::string joined(const char* first, const char* second) {
  return *second == '\0' ? std::string(first) : std::string(first) + " " + second;
}

// The candidates as the two passes collect them: those kept, the shared
// start, and which records the forward pass found.
struct collecting {
  namecandidates found;
  std::unique_ptr<sharedstart> start;
  std::vector<bool> forward;
};

// One pass over the records, as the search's pass of that side goes: the
// forward pass marks what it finds, the reverse one leaves that out.
void candidatepass(const phonetables& tables, const searchtext& text, bool forwardpass,
                   std::size_t most, collecting& into) {
  const beginstest begins = tables.encoding().unicodenames() ? foldedbegins : joinedbegins;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.searching);
  const bool utf8 = tables.encoding().utf8;
  for (int record = 0; record < tables.filled(); ++record) {
    const std::size_t at = phonetables::slotat(record);
    const auto index = static_cast<std::size_t>(record);
    const char* first = tables.word((forwardpass ? tables.firstname() : tables.surname()) + at);
    const char* second = tables.word((forwardpass ? tables.surname() : tables.firstname()) + at);
    if ((forwardpass || !into.forward[index]) && begins(bytes, text.namelength, first, second)) {
      into.forward[index] = forwardpass;
      std::string name = joined(first, second);
      if (!into.start) {
        into.start = std::make_unique<sharedstart>(name, utf8);
      } else {
        into.start->narrow(name);
      }
      if (++into.found.count <= most) {
        into.found.names.push_back(std::move(name));
      }
    }
  }
}

}  // namespace

namecandidates findcandidates(const phonetables& tables, const char* typed, std::size_t most) {
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  collecting into;
  into.forward.resize(static_cast<std::size_t>(std::max(tables.filled(), 0)));
  candidatepass(tables, text, true, most, into);
  candidatepass(tables, text, false, most, into);
  into.found.common = into.start ? into.start->common() : "";
  return std::move(into.found);
}

}  // namespace telquin
