// Tab's candidates: both name passes over every record, one after the other,
// with the search's pass rule, each name found joined as its row shows it
// and narrowing the start that all of them share. Tab is pressed by hand, so
// this takes the plain way: one thread, no initials, a string per name.
#include "candidates.h"

#include <algorithm>
#include <memory>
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
// start, and the listed flags of the records, which the forward pass sets
// and the reverse pass reads.
struct collecting {
  namecandidates found;
  std::unique_ptr<sharedstart> start;
  std::vector<char> listed;
};

// One pass over the records, the pass way: each record it finds adds its
// name, joined the pass's way.
template <beginstest begins>
void candidatepass(const phonetables& tables, const searchtext& text, const passway& way,
                   std::size_t most, collecting& into) {
  const bool utf8 = tables.encoding().utf8;
  for (int record = 0; record < tables.filled(); ++record) {
    if (!passfinds<begins>(tables, way, text, into.listed.data(), record)) {
      continue;
    }
    const std::size_t at = phonetables::slotat(record);
    std::string name = joined(tables.word(way.first + at), tables.word(way.second + at));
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
  into.listed.assign(static_cast<std::size_t>(std::max(tables.filled(), 0)), unlistedflag);
  if (tables.encoding().unicodenames()) {
    bothpasses<foldedbegins>(tables, text, most, into);
  } else {
    bothpasses<joinedbegins>(tables, text, most, into);
  }
  into.found.common = into.start ? into.start->common() : "";
  return std::move(into.found);
}

}  // namespace telquin
