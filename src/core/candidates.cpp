// Tab's candidates: both name passes over every record, one after the other,
// with the search's pass rule. Each name found is counted under its joined
// bytes, looked up by the words it is joined from, so that a name found
// again costs a hash and no string; a new one is joined as its row shows it
// and narrows the start that all of them share. Tab is pressed by hand, so
// this takes the plain way: one thread, no initials.
#include "candidates.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "namepass.h"
#include "searchtext.h"
#include "unicode.h"
#include "utf8.h"

namespace telquin {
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
  // Whether nothing is shared any more, so that no later name can narrow it.
  bool empty() const { return kept_ == 0; }

 private:
  std::string first_;
  bool utf8_;
  std::vector<std::pair<std::size_t, std::string>> starts_;  // bytes of first_, their fold
  std::size_t kept_ = 0;
};

std::string joined(const char* first, const char* second) {
  return *second == '\0' ? std::string(first) : std::string(first) + " " + second;
}

// The bytes of a joined name one at a time, as joined() lays them out, then
// NUL: the first word, a space when the second is not empty, the second.
class joinedbytes {
 public:
  joinedbytes(const char* first, const char* second) : at_(first), second_(second) {}
  char next() {
    if (*at_ != '\0') {
      return *at_++;
    }
    if (*second_ == '\0') {
      return '\0';
    }
    at_ = second_;
    second_ = "";
    return ' ';
  }

 private:
  const char* at_;
  const char* second_;
};

// A name found, by the words in the tables that it is joined from, with the
// hash of its joined bytes. Two are the same name when those bytes are, so
// "Mary Jane" "Watkins" and "Mary" "Jane Watkins" (their '_' kept as spaces)
// are one name: Tab would list them alike.
struct foundname {
  const char* first;
  const char* second;
  std::size_t hash;
};

foundname namefound(const char* first, const char* second) {
  std::uint64_t hash = 0xcbf29ce484222325U;  // FNV-1a
  joinedbytes bytes(first, second);
  for (char byte = bytes.next(); byte != '\0'; byte = bytes.next()) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3U;
  }
  return {first, second, static_cast<std::size_t>(hash)};
}

struct byhash {
  std::size_t operator()(const foundname& name) const noexcept { return name.hash; }
};

struct byjoinedbytes {
  bool operator()(const foundname& a, const foundname& b) const noexcept {
    if (a.hash != b.hash) {
      return false;
    }
    joinedbytes left(a.first, a.second);
    joinedbytes right(b.first, b.second);
    for (;;) {
      const char byte = left.next();
      if (byte != right.next()) {
        return false;
      }
      if (byte == '\0') {
        return true;
      }
    }
  }
};

// The distinct names found past those kept, which are only told apart to be
// counted: open addressing over a table grown by doubling at three quarters
// full, so that a million names cost no allocation each.
class nameset {
 public:
  // Adds name, and says whether it was new.
  bool insert(const foundname& name) {
    if (4 * (size_ + 1) > 3 * slots_.size()) {
      grow();
    }
    foundname& slot = slots_[findslot(name)];
    if (slot.first != nullptr) {
      return false;
    }
    slot = name;
    ++size_;
    return true;
  }
  std::size_t size() const { return size_; }

 private:
  // The slot that holds name, or the empty one where it would go.
  std::size_t findslot(const foundname& name) const {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads the hash's bits over the slot numbers.
    std::size_t at = static_cast<std::size_t>(
                         (static_cast<std::uint64_t>(name.hash) * 0x9e3779b97f4a7c15U) >> 32) &
                     mask;
    while (slots_[at].first != nullptr && !byjoinedbytes{}(slots_[at], name)) {
      at = (at + 1) & mask;
    }
    return at;
  }
  void grow() {
    std::vector<foundname> old(slots_.empty() ? 64 : 2 * slots_.size(),
                               foundname{nullptr, nullptr, 0});
    old.swap(slots_);
    for (const foundname& name : old) {
      if (name.first != nullptr) {
        slots_[findslot(name)] = name;
      }
    }
  }

  std::vector<foundname> slots_;  // first is nullptr in an empty slot
  std::size_t size_ = 0;
};

// The candidates as the two passes collect them: the distinct names kept
// (at most most, each with its place in found.names and how many have it),
// the distinct names found past those, which are only told apart to be
// counted, and the shared start.
struct collecting {
  namecandidates found;
  std::vector<std::size_t> people;  // how many have each name of found.names
  std::unordered_map<foundname, std::size_t, byhash, byjoinedbytes> kept;
  nameset others;
  std::unique_ptr<sharedstart> start;
};

// Counts one more person with the name joined from first and second, keeps
// the name when it is new and there is room, and narrows the shared start
// by it when it is new.
void addname(const char* first, const char* second, std::size_t most, bool utf8, collecting& into) {
  ++into.found.count;
  const foundname name = namefound(first, second);
  const auto place = into.kept.find(name);
  if (place != into.kept.end()) {
    ++into.people[place->second];
    return;
  }
  if (into.kept.size() < most) {
    into.kept.emplace(name, into.found.names.size());
    into.found.names.push_back(joined(first, second));
    into.people.push_back(1);
  } else if (!into.others.insert(name)) {
    return;
  }
  if (!into.start) {
    into.start = std::make_unique<sharedstart>(joined(first, second), utf8);
  } else if (!into.start->empty()) {
    into.start->narrow(joined(first, second));
  }
}

// One pass over the records, the pass way: each record it finds adds its
// name, joined the pass's way.
template <beginstest begins>
void candidatepass(const phonetables& tables, const searchtext& text, const passway& way,
                   std::size_t most, collecting& into) {
  const bool utf8 = tables.encoding().utf8;
  for (int record = 0; record < tables.filled(); ++record) {
    if (passfinds<begins>(tables, way, text, record)) {
      const std::size_t at = phonetables::slotat(record);
      addname(tables.word(way.first + at), tables.word(way.second + at), most, utf8, into);
    }
  }
}

template <beginstest begins>
void bothpasses(const phonetables& tables, const searchtext& text, std::size_t most,
                collecting& into) {
  candidatepass<begins>(tables, text, forwardway(tables), most, into);
  candidatepass<begins>(tables, text, reverseway(tables), most, into);
}

}  // namespace

namecandidates findcandidates(const phonetables& tables, const char* typed, std::size_t most) {
  searchtext text{};
  preparetext(typed, tables.encoding().utf8, text);
  collecting into;
  if (tables.encoding().unicodenames()) {
    bothpasses<foldedbegins>(tables, text, most, into);
  } else {
    bothpasses<joinedbegins>(tables, text, most, into);
  }
  into.found.common = into.start ? into.start->common() : "";
  into.found.distinct = into.kept.size() + into.others.size();
  for (std::size_t at = 0; at < into.found.names.size(); ++at) {
    if (into.people[at] > 1) {
      into.found.names[at] += " (" + std::to_string(into.people[at]) + ")";
    }
  }
  return std::move(into.found);
}

}  // namespace telquin
