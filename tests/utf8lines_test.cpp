// The encoding count (utf8lines, and the check of whole lines under it)
// against the plain method's table of well-formed UTF-8 (plainsearch.h):
// every pair of bytes, and every lead of three and four bytes with the
// bytes after it, at places that straddle the 32-byte halves and the 64-byte
// windows of the check, and just before an LF; lines longer than a window;
// lists fed in pieces of many sizes, split anywhere; and wrong characters at
// every place of a list that workers count in stretches.
#include "utf8lines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "listcount.h"
#include "listdir.h"
#include "listfile.h"
#include "plainsearch.h"
#include "randomstream.h"
#include "stretches.h"
#include "utf8blocks.h"

namespace telquin {
namespace {

plain::utf8counts countedbylines(const std::string& bytes, std::size_t piece) {
  utf8lines lines;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    const std::size_t size = bytes.size() - at < piece ? bytes.size() - at : piece;
    lines.feed(p + at, p + at + size);
  }
  lines.finish();
  return {lines.validlines(), lines.invalidlines(), lines.beyondascii()};
}

std::string describe(const plain::utf8counts& counts) {
  return std::to_string(counts.valid) + " valid, " + std::to_string(counts.invalid) + " invalid" +
         (counts.beyondascii ? ", beyond ASCII" : "");
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += digits[byte >> 4];
    text += digits[byte & 15];
    text += ' ';
  }
  return text;
}

// Where the bytes under test stand in their line: at its start, across the
// two halves of a window and across two windows; each followed by more of
// the line, or by its LF at once.
const std::vector<std::size_t> everyplace = {0, 30, 31, 61, 62, 63};
const std::vector<std::size_t> acrossborders = {30, 62};
const char* const linerests[] = {"yz\n", "\n"};

// Checks bytes at the places against the plain method, whole and through
// utf8lines, after a line of UTF-8 that the check has seen before them; the
// first failures go to failures.
void checkatplaces(const std::string& bytes, const std::vector<std::size_t>& places,
                   std::vector<std::string>& failures) {
  for (const std::size_t place : places) {
    for (const char* rest : linerests) {
      const std::string run = "Zo\xC3\xAB\n" + std::string(place, 'x') + bytes + rest;
      const plain::utf8counts expected = plain::utf8countsof(run);
      const auto* p = reinterpret_cast<const unsigned char*>(run.data());
      const checkedlines checked = checkwholelines(p, p + run.size());
      const bool wrong =
          (checkswholelines() && (checked.valid != (expected.invalid == 0) ||
                                  (checked.valid && checked.beyondascii != expected.valid))) ||
          countedbylines(run, run.size()) != expected;
      if (wrong && failures.size() < 10) {
        failures.push_back(hex(bytes) + "at " + std::to_string(place) + ": expected " +
                           describe(expected) + ", counted " +
                           describe(countedbylines(run, run.size())) + ", whole lines " +
                           (checked.valid ? "valid" : "not valid"));
      }
    }
  }
}

std::string bytesof(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (const unsigned c : values) {
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// Bytes that stand for each kind a byte may be of after a lead: ASCII, LF,
// the edges of the ranges of continuation bytes, and leads.
const unsigned followers[] = {0x00, 0x0A, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                              0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};

TEST(utf8lines, everypairofbytes) {
  std::vector<std::string> failures;
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      checkatplaces(bytesof({first, second}), everyplace, failures);
    }
  }
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// Leads of three and four bytes, and leads that begin nothing, with every
// second byte and the kinds of byte after it.
const unsigned longleads[] = {0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                              0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFF};

TEST(utf8lines, everyleadofthreeandfourbytes) {
  std::vector<std::string> failures;
  for (const unsigned lead : longleads) {
    for (unsigned second = 0; second < 256; ++second) {
      for (const unsigned third : followers) {
        checkatplaces(bytesof({lead, second, third}), acrossborders, failures);
      }
    }
    if (lead >= 0xF0) {
      for (const unsigned second : followers) {
        for (const unsigned third : followers) {
          for (const unsigned fourth : followers) {
            checkatplaces(bytesof({lead, second, third, fourth}), acrossborders, failures);
          }
        }
      }
    }
  }
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// Lines that hold a character beyond ASCII anywhere in up to four windows,
// and ASCII lines between them: each line with one is counted once.
TEST(utf8lines, countslinesacrosswindows) {
  std::string run;
  std::int64_t beyond = 0;
  for (std::size_t length = 1; length < 260; length += 7) {
    for (const std::size_t place : {std::size_t{0}, length / 2, length - 1}) {
      std::string line(length, 'a');
      line.insert(place, "\xE7\x8E\x8B");
      run += line + "\n" + std::string(length, 'b') + "\n";
      ++beyond;
    }
  }
  const plain::utf8counts expected{beyond, 0, true};
  ASSERT_EQ(plain::utf8countsof(run), expected);
  const auto* p = reinterpret_cast<const unsigned char*>(run.data());
  if (checkswholelines()) {
    const checkedlines checked = checkwholelines(p, p + run.size());
    EXPECT_TRUE(checked.valid);
    EXPECT_EQ(checked.beyondascii, beyond);
  }
  EXPECT_EQ(countedbylines(run, run.size()), expected);
}

// Random lines of valid and wrong characters, long and short, fed in pieces
// of many sizes, so that the pieces' ends cut lines and characters anywhere.
TEST(utf8lines, piecesofanysize) {
  const char* const pieces[] = {"a", "Zoe ", "\xC3\xAB", "\xE7\x8E\x8B", "\xF0\x9F\x98\x80",
                                "\xCE\xA3", "\xE0\xA5\x8D", "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF",
                                // wrong ones
                                "\xEB", "\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xF5\x80", "\xE7\x8E", "\xFF"};
  randomstream random(7);
  for (int round = 0; round < 40; ++round) {
    std::string list;
    for (int line = 0, lines = static_cast<int>(random.below(60)); line < lines; ++line) {
      const bool ascii = random.chance(30);
      for (std::size_t count = random.below(random.chance(20) ? 90 : 12); count > 0; --count) {
        list += ascii ? pieces[random.below(2)] : pieces[random.below(std::size(pieces))];
      }
      list += random.chance(5) ? "\r\n" : "\n";
    }
    if (random.chance(50)) {
      list += pieces[random.below(std::size(pieces))];  // a last line without an LF
    }
    const plain::utf8counts expected = plain::utf8countsof(list);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{31},
          std::size_t{64}, std::size_t{65}, std::size_t{100}, list.size() + 1}) {
      EXPECT_EQ(countedbylines(list, piece), expected)
          << "round " << round << ", pieces of " << piece << ": "
          << describe(countedbylines(list, piece)) << ", not " << describe(expected);
    }
  }
}

class utf8stretches : public testing::listdirectory {
 protected:
  // The counts of the list bytes by one worker and by 2, 3 and 7, each
  // against the plain method's; what differs, or nothing.
  std::string countsdiffer(const std::string& list) {
    const std::string path = writelist(list);
    const plain::utf8counts expected = plain::utf8countsof(path.c_str());
    listfile counted;
    if (!counted.open(path.c_str())) {
      return "the list does not open";
    }
    const countedlist one = initialread(counted, 1);
    const utf8lines& bytes = one.check;
    std::string differences;
    if (plain::utf8counts{bytes.validlines(), bytes.invalidlines(), bytes.beyondascii()} !=
        expected) {
      differences += "one worker";
    }
    for (const int workers : {2, 3, 7}) {
      const countedlist many = initialread(counted, workers);
      const utf8lines& check = many.check;
      if (plain::utf8counts{check.validlines(), check.invalidlines(), check.beyondascii()} !=
          expected) {
        differences += " " + std::to_string(workers) + " workers";
      }
    }
    return differences;
  }
};

const char* const wrongcharacters[] = {"\xE7\x8E\n", "\xED\xA0\x80", "\xE7\x8E\x8B"};

// A wrong character (and a right one, last) at every byte of a short list of
// UTF-8 lines, which 2, 3 and 7 workers count in stretches whose borders
// fall at many places about it.
TEST_F(utf8stretches, awrongcharacteranywhere) {
  std::string usual;
  for (int line = 0; line < 24; ++line) {
    usual += line % 4 == 0 ? "Anne Small 555\n" : "Zo\xC3\xAB \xE7\x8E\x8B 555\n";
  }
  for (const char* wrong : wrongcharacters) {
    for (std::size_t place = 0; place <= usual.size(); ++place) {
      std::string list = usual;
      list.insert(place, wrong);
      EXPECT_EQ(countsdiffer(list), "") << hex(wrong) << "at " << place;
    }
  }
}

// The same about the border of the first two 64 KiB pieces that the list is
// read in, behind a long line.
TEST_F(utf8stretches, awrongcharacteracrossthepieces) {
  std::string usual = std::string(piecesize - 80, 'a') + "\n";
  for (int line = 0; line < 12; ++line) {
    usual += "Zo\xC3\xAB \xE7\x8E\x8B 555\n";
  }
  for (const char* wrong : wrongcharacters) {
    for (std::size_t place = piecesize - 90; place < piecesize + 10; ++place) {
      std::string list = usual;
      list.insert(place, wrong);
      EXPECT_EQ(countsdiffer(list), "") << hex(wrong) << "at " << place;
    }
  }
}

}  // namespace
}  // namespace telquin
