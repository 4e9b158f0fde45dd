// What the vCard tests and the fuzz target check: a contact sink that
// writes down every call as a line of text, and the checks on any bytes
// read as vCards: the same calls as the plain reader, the same calls when
// the text is read in pieces split where nextcardstart says, and the same
// answer of beginsvcards as the plain one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contactsink.h"
#include "plainvcard.h"
#include "vcard.h"

namespace telquin::fuzz {

// Knows two character sets: UTF-8, and ISO-8859-1 (also as LATIN1), whose
// bytes are the first 256 code points.
class vcardrecorder : public contactsink {
 public:
  std::vector<std::string> calls;

  void row(std::string_view first, std::string_view surname, std::string_view phone) override {
    calls.push_back("row [" + std::string(first) + "] [" + std::string(surname) + "] [" +
                    std::string(phone) + "]");
  }
  void unreadable(std::int64_t line, std::string_view reason) override {
    calls.push_back("unreadable " + std::to_string(line) + " " + std::string(reason));
  }
  void noticed(std::int64_t line, std::string_view what) override {
    calls.push_back("noticed " + std::to_string(line) + " " + std::string(what));
  }
  void withoutphone() override { calls.push_back("withoutphone"); }
  bool convert(std::string_view charset, std::string_view bytes, std::string& utf8) override {
    const std::string name = plain::vcardupper(std::string(charset));
    if (name == "UTF-8") {
      utf8.assign(bytes);
      return true;
    }
    if (name != "ISO-8859-1" && name != "LATIN1") {
      return false;
    }
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        utf8 += c;
      } else {
        utf8 += static_cast<char>(0xC0 | (b >> 6));
        utf8 += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return true;
  }
};

inline std::vector<std::string> vcardcalls(std::string_view text, std::int64_t firstline = 1) {
  vcardrecorder recorder;
  readvcards(text, firstline, recorder);
  return recorder.calls;
}

// The text read in pieces split at the offsets borders (in order), each
// piece with the number of its first line.
inline std::vector<std::string> vcardcallsinpieces(std::string_view text,
                                                   const std::vector<std::size_t>& borders) {
  vcardrecorder recorder;
  std::size_t from = 0;
  std::int64_t line = 1;
  std::vector<std::size_t> ends = borders;
  ends.push_back(text.size());
  for (const std::size_t end : ends) {
    readvcards(text.substr(from, end - from), line, recorder);
    for (std::size_t i = from; i < end; ++i) {
      line += text[i] == '\n' ? 1 : 0;
    }
    from = end;
  }
  return recorder.calls;
}

inline std::string showcalls(const std::vector<std::string>& calls) {
  std::string shown;
  for (const std::string& call : calls) {
    shown += call + "\n";
  }
  return shown;
}

// The first check on text that fails, or an empty text.
inline std::string vcardproblem(std::string_view text) {
  const std::vector<std::string> whole = vcardcalls(text);
  vcardrecorder plainrecorder;
  plain::readvcards(std::string(text), 1, plainrecorder);
  if (whole != plainrecorder.calls) {
    return "readvcards gave\n" + showcalls(whole) + "the plain reader\n" +
           showcalls(plainrecorder.calls);
  }
  if (beginsvcards(text) != plain::beginsvcards(std::string(text))) {
    return "beginsvcards differs from the plain one";
  }
  // Every card start, and the ones a loading of three stretches would take.
  std::vector<std::size_t> every;
  for (std::size_t at = nextcardstart(text, 0); at < text.size();
       at = nextcardstart(text, at + 1)) {
    if (!every.empty() && at <= every.back()) {
      return "nextcardstart went back to " + std::to_string(at);
    }
    every.push_back(at);
  }
  std::vector<std::size_t> three;
  for (std::size_t k = 1; k < 3; ++k) {
    const std::size_t at = nextcardstart(text, text.size() * k / 3);
    if (at < text.size() && (three.empty() || at > three.back())) {
      three.push_back(at);
    }
  }
  for (const auto* borders : {&every, &three}) {
    const std::vector<std::string> pieces = vcardcallsinpieces(text, *borders);
    if (pieces != whole) {
      return "read whole it gave\n" + showcalls(whole) + "read in " +
             std::to_string(borders->size() + 1) + " pieces\n" + showcalls(pieces);
    }
  }
  return {};
}

}  // namespace telquin::fuzz
