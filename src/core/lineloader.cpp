// The line loader: one word and one line at a time, and the reports.
#include "lineloader.h"

#include <algorithm>
#include <cstring>

#include "listbytes.h"

namespace telquin {
namespace {

// Where the run of word bytes from p on ends: at the first white space, or
// at end.
const unsigned char* wordend(const unsigned char* p, const unsigned char* end) {
  for (; end - p >= 8; p += 8) {
    const std::uint64_t marks = whitemarks(loadword(p));
    if (marks != 0) {
      return p + firstmarked(marks);
    }
  }
  while (p < end && !iswhite(*p)) {
    ++p;
  }
  return p;
}

}  // namespace

void problemlog::append(const problemlog& later) {
  for (const std::string& line : later.lines) {
    if (lines.size() < static_cast<std::size_t>(reportlimit)) {
      lines.push_back(line);
    }
  }
  count += later.count;
}

lineloader::lineloader(tablewriter tables, const char* path, stretchstart start, bool checknuls)
    : tables_(tables),
      path_(path),
      first_(start.record),
      limit_(std::min(start.limit, tables.numpeople())),
      utf8_(tables.encoding().utf8),
      unicodenames_(tables.encoding().unicodenames()),
      checklines_(tables.encoding().utf8 && tables.encoding().hasinvalidlines),
      checknuls_(checknuls) {
  filled_ = start.record;
  line_ = start.line;
}

void lineloader::feed(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    if (inword_) {
      const unsigned char* stop = wordend(p, end);
      store(p, stop);
      p = stop;
      if (p == end) {
        return;
      }
      endword();
    }
    p = skipwhite(p, end);
    if (p < end) {
      startword();
    }
  }
}

void lineloader::finish() {
  if (inword_) {
    endword();
  }
  endline();
}

void lineloader::startword() {
  ++words_;
  inword_ = true;
  wordlength_ = 0;
  if (words_ <= 3 && filled_ < limit_) {
    slot_ = table(words_ - 1) + phonetables::slotat(filled_);
  } else {
    slot_ = surplus_;
  }
}

void lineloader::endword() {
  inword_ = false;
  std::size_t kept = std::min<std::size_t>(wordlength_, wordlimit);
  if (checklines_) {
    check_.finish();
  }
  slot_[wordlimit] = '\0';
  bool cut = wordlength_ > wordlimit;
  // A UTF-8 word keeps 39 characters, cut at a whole character; one that is
  // not valid UTF-8 keeps the byte rule.
  if (wordlength_ > wordlimit && utf8_ && check_.valid()) {
    cut = keepcharacters();
    const auto* word = reinterpret_cast<const unsigned char*>(slot_);
    // A slot whose word is kept apart holds its start in 38 bytes at most:
    // its last byte is the mark.
    kept = slot_[wordlimit] == phonetables::longmark
               ? wholecut(word, wordlimit - 1, word + wordlimit - 1)
               : wholecut(word, wordlimit, &nextbyte_);
  }
  slot_[kept] = '\0';
  if (cut && words_ <= 3 && longword_ == 0) {
    longword_ = static_cast<int>(words_);
    longkept_ = kept;
    longbycharacters_ = unicodenames_ && check_.valid();
  }
  tail_.clear();
}

bool lineloader::keepcharacters() {
  // The word's bytes as far as they were kept: the slot, then the tail.
  std::string whole(slot_, wordlimit);
  whole += tail_;
  const std::size_t end =
      firstcharacters(whole.data(), whole.data() + whole.size(), wordlimit).bytes;
  const bool cut = end < wordlength_;
  if (end > wordlimit && slot_ != surplus_) {
    longwords_.keep(filled_, static_cast<int>(words_ - 1), whole.data(), end);
    slot_[wordlimit] = phonetables::longmark;
  }
  return cut;
}

void lineloader::endline() {
  if (words_ > 0) {
    if (filled_ < limit_) {
      for (std::int64_t field = words_; field < 3; ++field) {
        char* const slot = table(field) + phonetables::slotat(filled_);
        slot[0] = '\0';
        slot[wordlimit] = '\0';
      }
      setinitials(fields(), filled_);
      ++filled_;
    }
    if (words_ != 3 || longword_ != 0 || !check_.valid() || nul_) {
      report();
    }
  }
  words_ = 0;
  longword_ = 0;
  nul_ = false;
  check_.reset();
  ++line_;
}

void lineloader::report() {
  if (++problems_.count > reportlimit) {
    return;
  }
  std::string line = std::string(path_) + " line " + std::to_string(line_) + ": ";
  char text[160];
  int length;
  const char* separator = "";
  if (!check_.valid()) {
    line += "not valid UTF-8";
    separator = "; ";
  }
  if (nul_) {
    line += separator;
    line += "NUL byte";
    separator = "; ";
  }
  if (words_ != 3) {
    length = std::snprintf(text, sizeof text,
                           "%sexpected first name, surname and phone number, found %lld word%s",
                           separator, static_cast<long long>(words_), words_ == 1 ? "" : "s");
    line.append(text, static_cast<std::size_t>(std::clamp(length, 0, 159)));
    separator = "; ";
  }
  if (longword_ != 0) {
    length = longbycharacters_
                 ? std::snprintf(text, sizeof text,
                                 "%sword %d is longer than %d characters, cut to its first %d",
                                 separator, longword_, wordlimit, wordlimit)
                 : std::snprintf(text, sizeof text,
                                 "%sword %d is longer than %d bytes, cut to its first %zu",
                                 separator, longword_, wordlimit, longkept_);
    line.append(text, static_cast<std::size_t>(std::clamp(length, 0, 159)));
  }
  problems_.lines.push_back(std::move(line));
}

void lineloader::store(const unsigned char* from, const unsigned char* to) {
  const auto length = static_cast<std::size_t>(to - from);
  if (checklines_) {
    check_.feed(from, to);
  }
  // The NUL still ends the field where it stands, by the slot's string.
  if (checknuls_ && !nul_) {
    nul_ = std::memchr(from, '\0', length) != nullptr;
  }
  if (wordlength_ <= wordlimit && wordlength_ + length > wordlimit) {
    nextbyte_ = from[wordlimit - wordlength_];  // where a long word's cut falls
  }
  if (wordlength_ == 0 && length <= wordlimit) {
    for (std::size_t at = 0; at < length; at += 8) {
      const std::uint64_t word = cleanword(loadword(from + at));
      std::memcpy(slot_ + at, &word, sizeof word);
    }
  } else {
    for (std::size_t at = 0; at < length && wordlength_ + at < wordlimit; ++at) {
      slot_[wordlength_ + at] = static_cast<char>(storedas(from[at]));
    }
  }
  // In a UTF-8 list the bytes past the slot are kept too, as far as 39
  // characters can reach, for a word that fits them.
  if (utf8_ && wordlength_ + length > wordlimit) {
    const std::size_t from_at = wordlength_ < wordlimit ? wordlimit - wordlength_ : 0;
    for (std::size_t at = from_at; at < length && tail_.size() < taillimit; ++at) {
      tail_ += static_cast<char>(storedas(from[at]));
    }
  }
  wordlength_ += length;
}

const unsigned char* lineloader::skipwhite(const unsigned char* p, const unsigned char* end) {
  while (p < end && iswhite(*p)) {
    if (*p++ == '\n') {
      endline();
      if (checklines_ || checknuls_) {
        continue;  // every line is checked here, byte by byte
      }
      const taken run = loadusuallines(p, end, fields(), filled_, limit_);
      p += run.bytes;
      filled_ += run.records;
      line_ += run.records;
    }
  }
  return p;
}

char* lineloader::table(std::int64_t field) const {
  return field == 0 ? tables_.firstname() : field == 1 ? tables_.surname() : tables_.phone();
}

fieldtables lineloader::fields() const {
  return {
      {tables_.firstname(), tables_.surname(), tables_.phone()}, tables_.initials(), unicodenames_};
}

}  // namespace telquin
