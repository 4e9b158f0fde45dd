// What a terminal is shown of a list: the names Tab lists and the rows of a
// search, with their controls as '?', in a UTF-8 list and in one of a legacy
// code page, beside what a pipe gets of the same rows.
#include "shown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"

namespace {

using telquin::testing::capture;

/* ---------------- One name ---------------- */

struct namecase {
  const char* name;
  std::string text;
  bool utf8;  // a name of a UTF-8 list, else of a legacy code page
  std::string shown;
};

void PrintTo(const namecase& c, std::ostream* os) { *os << c.name; }

const namecase namecases[] = {
    // In a UTF-8 list a byte that begins no character, from 0x80 to 0x9F,
    // is what an 8-bit terminal obeys.
    {"lonecsi",
     "Csi\x9B"
     "31m",
     true, "Csi?31m"},
    {"eightbitedges",
     "\x7F\x80\x9F\xA0"
     "a",
     true,
     "??\?\xA0"
     "a"},
    {"latin1letterstays", "Ren\xE9", true, "Ren\xE9"},
    // A character cut short leaves its lead byte, and its next byte is stray.
    {"cutcharacter", "Rtl\xE2\x80", true, "Rtl\xE2?"},
    {"strayafterlead", "\xC5\x9B\xC5", true, "\xC5\x9B\xC5"},  // the valid ś keeps its 0x9B
    {"utf8c1andbidi", "Csi\xC2\x9B Rtl\xE2\x80\xAE", true, "Csi? Rtl?"},
    // Both ends of each range hidden, the characters just outside them kept:
    // U+2029, U+202A to U+202E, U+202F; U+2065, U+2066 to U+2069, U+206A;
    // U+0080 to U+009F, U+00A0.
    {"utf8controledges",
     "\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF|"
     "\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA|"
     "\xC2\x80\xC2\x9F\xC2\xA0",
     true, "\xE2\x80\xA9??\xE2\x80\xAF|\xE2\x81\xA5??\xE2\x81\xAA|??\xC2\xA0"},
    {"utf8del", "Ev\x7Fil Do\xC3\xAB", true, "Ev?il Do\xC3\xAB"},
    {"ascii", "Mary Jane", true, "Mary Jane"},
    // In a legacy code page 0x80 to 0x9F are letters (cp1252's Š is 0x8A).
    {"legacyletters",
     "\x8A"
     "imek \x9B\x80",
     false,
     "\x8A"
     "imek \x9B\x80"},
    {"legacycontrols", "Ev\x7Fil\x1B[31m", false, "Ev?il?[31m"},
};

class listname : public ::testing::TestWithParam<namecase> {};

TEST_P(listname, ShowsAsTheRowsDo) {
  EXPECT_EQ(telquin::shownlistname(GetParam().text, GetParam().utf8), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(shown, listname, ::testing::ValuesIn(namecases),
                         [](const ::testing::TestParamInfo<namecase>& param) {
                           return std::string(param.param.name);
                         });

// A file name is no line of the list: its stray bytes may be the letters of
// the system's code page, and only its controls are hidden.
TEST(shownname, KeepsStrayBytesAndHidesControls) {
  EXPECT_EQ(telquin::shownname("R\x9B\xE9\x1B\xC2\x9B.txt", true), "R\x9B\xE9??.txt");
  EXPECT_EQ(telquin::shownname("R\x9B\x1B", false), "R\x9B\x1B");
}

/* ---------------- The rows of a search ---------------- */

// A UTF-8 list (two lines beyond ASCII are valid, one is not) and a list of
// a legacy code page, each with 0x9B in a name.
const std::string utf8list =
    "Csi\x9B"
    "31m Lee 555.0101\n"
    "Csa Lind\xC3\xB6 555.0102\n"
    "Csu \xC5\x81uk\x7F 555.0103\n";
const std::string legacylist =
    "Csi\x9B"
    "31m Lee 555.0101\n"
    "Csa \x8A"
    "imek 555.0102\n";

struct rowcase {
  const char* name;
  const std::string* list;
  bool terminal;
  std::string rows;
};

void PrintTo(const rowcase& c, std::ostream* os) { *os << c.name; }

// A row of first, surname and phone, each padded to its column: the fields
// take pad1 and pad2 spaces after them, the phone of 8 bytes 16.
std::string row(const std::string& first, std::size_t pad1, const std::string& surname,
                std::size_t pad2, const std::string& phone) {
  return first + std::string(pad1, ' ') + " " + surname + std::string(pad2, ' ') + " " + phone +
         std::string(16, ' ') + "\n";
}

const rowcase rowcases[] = {
    {"utf8terminal", &utf8list, true,
     row("Csi?31m", 11, "Lee", 15, "555.0101") + row("Csa", 15, "Lind\xC3\xB6", 13, "555.0102") +
         row("Csu", 15, "\xC5\x81uk?", 14, "555.0103")},
    // Every byte as it is.
    {"utf8pipe", &utf8list, false,
     row("Csi\x9B"
         "31m",
         11, "Lee", 15, "555.0101") +
         row("Csa", 15, "Lind\xC3\xB6", 13, "555.0102") +
         row("Csu", 15, "\xC5\x81uk\x7F", 14, "555.0103")},
    {"legacyterminal", &legacylist, true,
     row("Csi\x9B"
         "31m",
         11, "Lee", 15, "555.0101") +
         row("Csa", 15,
             "\x8A"
             "imek",
             13, "555.0102")},
};

class shownrows : public telquin::testing::listdirectory,
                  public ::testing::WithParamInterface<rowcase> {};

TEST_P(shownrows, HideWhatWouldDriveTheTerminal) {
  capture reports;
  const std::unique_ptr<telquin::phonetables> tables =
      telquin::loadlist(writelist(*GetParam().list).c_str(), reports.stream).tables;
  ASSERT_NE(tables, nullptr) << reports.text();
  telquin::searchmarks marks(tables->numpeople());
  // One worker lays out the rows where they are written, three in blocks.
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    capture out;
    const telquin::searchresult found =
        telquin::findpeople(*tables, marks, "cs", {out.stream, GetParam().terminal}, workers);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(out.text(), GetParam().rows);
  }
}

INSTANTIATE_TEST_SUITE_P(shown, shownrows, ::testing::ValuesIn(rowcases),
                         [](const ::testing::TestParamInfo<rowcase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
