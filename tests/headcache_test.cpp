// The folded initials that the loading of a UTF-8 list remembers by the
// first bytes of a name, against the fold of each record's own slots: names
// whose heads their first characters tell, names whose heads take the walk
// of their fold, names alike in their first 16 bytes and not after, a name
// whose fold is empty (its head is the other name's), and more names than
// the memory holds, each beside several other names and in any order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "initials.h"
#include "listdir.h"
#include "loadlist.h"

namespace telquin {
namespace {

constexpr const char* virama = "\xE0\xA5\x8D";
constexpr const char* nukta = "\xE0\xA4\xBC";
constexpr const char* ka = "\xE0\xA4\x95";

std::string repeatedtext(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) {
    result += text;
  }
  return result;
}

// Names first in a joined name, each of which the memory may hold.
std::vector<std::string> names() {
  // Παπαδόπουλος, longer than 16 bytes.
  const std::string papadopoulos = std::string("\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C") +
                                   "\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82";
  return {
      "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",  // Σοφία: told by its first characters
      papadopoulos,
      "\xE0\xA4\xB5\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA4\xBE",  // वर्मा: walked, 15 bytes
      // The nukta goes before the viramas: walked, 21 bytes; then the same
      // first 16 bytes with another head.
      std::string(ka) + repeatedtext(virama, 5) + nukta, std::string(ka) + repeatedtext(virama, 6),
      "\xCC\x81",  // an accent alone: its fold is empty
      "\xCC\x81\xCC\x88",
      "\xC3\x89",                  // É alone: the joining space comes second
      "\xC3\x9Cmit",               // Ümit
      "\xE7\x8E\x8B",              // 王
      "\xE1\x84\x80\xE1\x85\xA1",  // a Hangul lead and vowel, which compose
      "e\xCC\x81tienne",           // e and an accent
      "k\xE2\x84\xAA",             // k and the Kelvin sign
      "\xD0\x94\xD0\xB0\xD1\x80\xD1\x8C\xD1\x8F\xD0\xB0\xD0\xB0\xD0\xB0",  // 16 bytes exactly
  };
}

// The other names beside them: two that begin with ASCII and two beyond it.
std::vector<std::string> partners() { return {"Lee", "Kim", "\xCE\xA9mega", "\xCC\x81"}; }

class headcache : public testing::listdirectory {
 protected:
  // Loads bytes as the list (workers of them) and checks every record's
  // initials, both sides, against the fold of its slots.
  void expectfoldedinitials(const std::string& bytes, int workers) {
    const loadedlist list = loadlist(writelist(bytes).c_str(), nullptr, nullptr, workers);
    ASSERT_EQ(list.status, loadstatus::loaded);
    const phonetables& tables = *list.tables;
    int differences = 0;
    for (int record = 0; record < tables.numpeople() && differences < 10; ++record) {
      const char* const given = tables.firstname() + phonetables::slotat(record);
      const char* const family = tables.surname() + phonetables::slotat(record);
      const initialpair forward = initialsin(tables.initials(), phonetables::initialsat(record, 0));
      const initialpair reverse = initialsin(tables.initials(), phonetables::initialsat(record, 1));
      if (forward != foldedinitials(given, family) || reverse != foldedinitials(family, given)) {
        ADD_FAILURE() << "record " << record << ": \"" << given << "\" \"" << family << "\" with "
                      << workers << " workers";
        ++differences;
      }
    }
  }
};

// A usual line of the two names.
std::string lineof(const std::string& given, const std::string& family) {
  std::string line = given;
  line.append(" ").append(family).append(" 555-0101\n");
  return line;
}

// Usual lines after a first one, so that the fast path loads them, and
// enough of them after the last that it does not stop near the list's end.
std::string listof(const std::vector<std::string>& lines) {
  std::string bytes = "Pad Ding 555-0100\n";
  for (const std::string& line : lines) {
    bytes += line;
  }
  return bytes + repeatedtext("Pad Ding 555-0100\n", 8);
}

TEST_F(headcache, namesbesideothernamesholdtheirownfold) {
  std::vector<std::string> lines;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& partner : partners()) {
      for (const std::string& name : names()) {
        lines.push_back(lineof(name, partner));
        lines.push_back(lineof(partner, name));
      }
    }
  }
  for (const int workers : {1, 3}) {
    expectfoldedinitials(listof(lines), workers);
  }
}

// The two names alike in their first 16 bytes fold to different heads, so
// that remembering either by those bytes would be seen above.
TEST_F(headcache, namesalikeinsixteenbytesdifferinhead) {
  const std::vector<std::string> alike = names();
  ASSERT_EQ(alike[3].substr(0, 16), alike[4].substr(0, 16));
  EXPECT_NE(foldedinitials(alike[3].c_str(), "Lee"), foldedinitials(alike[4].c_str(), "Lee"));
  // And the empty fold's head is the other name's.
  EXPECT_NE(foldedinitials("\xCC\x81", "Lee"), foldedinitials("\xCC\x81", "Kim"));
}

// Far more names beyond ASCII than the memory has entries, in an order that
// brings each back after others pushed it out; so many that most miss, and
// the loading stops remembering them partway (on one worker).
TEST_F(headcache, morenamesthanitholds) {
  const std::vector<std::string> letters = {
      "\xD0\x94", "\xD0\xB1",     "\xCE\xA3",     "\xCE\xBB",     "\xC3\x85",
      "\xC5\x81", "\xE7\x8E\x8B", "\xE3\x81\x8B", "\xE0\xA4\x95", "\xEA\xB0\x80"};
  std::vector<std::string> lines;
  std::uint32_t seed = 7;
  for (int line = 0; line < 40000; ++line) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t pick = seed >> 8;
    const std::string given = letters[pick % 10] + letters[pick / 10 % 10] +
                              letters[pick / 100 % 10] + std::to_string(pick / 1000 % 30);
    lines.push_back(lineof(given, letters[pick / 30000 % 10] + "x"));
  }
  for (const int workers : {1, 3}) {
    expectfoldedinitials(listof(lines), workers);
  }
}

}  // namespace
}  // namespace telquin
