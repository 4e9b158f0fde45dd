// The word passes of findpeople against small lists: which people a later
// word of a first name or surname finds, in which group and column order,
// each once and before the lookup by number; in UTF-8 lists by the fold, in
// a legacy list by bytes; the same on several workers; and a search without
// them as it always was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "search.h"

namespace {

using telquin::testing::capture;

// One result line, in the layout of the search (ASCII fields).
std::string row(const std::string& first, const std::string& second, const std::string& third) {
  char line[200];
  std::snprintf(line, sizeof line, "%-18s %-18s %-24s\n", first.c_str(), second.c_str(),
                third.c_str());
  return line;
}

// The same where a field shows in fewer columns than it has bytes: each
// cell's text is padded to its column's width by the columns given.
std::string shownrow(const std::string& first, std::size_t firstcolumns, const std::string& second,
                     std::size_t secondcolumns, const std::string& phone) {
  const auto cell = [](const std::string& text, std::size_t columns, std::size_t width) {
    return text + std::string(columns < width ? width - columns : 0, ' ') + " ";
  };
  return cell(first, firstcolumns, 18) + cell(second, secondcolumns, 18) + phone +
         std::string(24 - phone.size(), ' ') + "\n";
}

class wordsearch : public telquin::testing::listdirectory {
 protected:
  void load(const std::string& bytes, int workers = 0) {
    capture problems;
    tables =
        telquin::loadlist(writelist(bytes).c_str(), problems.stream, "TelquinList.txt", workers)
            .tables;
    ASSERT_NE(tables, nullptr);
  }

  // What one search for typed prints, with the word passes when laterwords.
  std::string search(const std::string& typed, bool laterwords = true, int workers = 1) const {
    telquin::searchmarks marks(tables->numpeople(), laterwords);
    capture out;
    telquin::findpeople(*tables, marks, typed.c_str(), {out.stream, false}, workers);
    return out.text();
  }

  std::unique_ptr<telquin::phonetables> tables;
};

const std::string names =
    "Pieter van_der_Berg +31-20-555-0123\n"
    "Jean-Luc Picard 555-0101\n"
    "Berg Hansen 555-0199\n"
    "Luc Besson 555-0100\n"
    "Ola Nord_Berg 555-0177\n";

// Twenty Greek letters, forty bytes: more than a slot holds.
const std::string repeatedgreek = [] {
  std::string letters;
  for (int i = 0; i < 10; ++i) {
    letters += "\xCE\xB1\xCE\xB2";
  }
  return letters;
}();

struct wordcase {
  const char* name;
  std::string list;
  std::string typed;
  std::string output;
};

void PrintTo(const wordcase& c, std::ostream* os) { *os << c.name; }

const std::vector<wordcase> wordcases = {
    // The name pass's match first, then the later words, surname first.
    {"berg", names, "berg",
     row("Berg", "Hansen", "555 0199") + row("van der Berg", "Pieter", "+31 20 555 0123") +
         row("Nord Berg", "Ola", "555 0177")},
    {"wordsofthesurnamejoined", names, "der b", row("van der Berg", "Pieter", "+31 20 555 0123")},
    {"onintothefirstname", names, "der_berg-p", row("van der Berg", "Pieter", "+31 20 555 0123")},
    {"beyondthejoinedname", names, "berg pietersen", ""},
    {"laterwordofthefirstname", names, "luc",
     row("Luc", "Besson", "555 0100") + row("Jean Luc", "Picard", "555 0101")},
    {"laterwordthenthesurname", names, "LUC P", row("Jean Luc", "Picard", "555 0101")},
    {"notinsideaword", names, "erg", ""},
    {"aspacebeginsnolaterword", names, " berg", ""},
    // The first word of a field is the name passes' alone, even after
    // spaces that begin the field.
    {"firstwordafterleadingspaces", "_Ann Lee 1\n", "ann", ""},
    {"runsofpartingbytes", "Ann Lee__-Kim 1\n", "kim a", row("Lee   Kim", "Ann", "1")},
    // Sixteen bytes or more: the later word comes in the eight with the end.
    {"laterwordafterbyte16", "Bartholomewsmith-Jo Lee 1\nBartholomewsmithjo Lee 2\n", "jo lee",
     row("Bartholomewsmith Jo", "Lee", "1")},
    // Forward, reverse, then the later words of first names, then of
    // surnames, whatever the list's order.
    {"groupsinorder", "Kim Lee-Ann 4\nJo-Ann Smith 3\nMary Ann 1\nAnn Lee 2\n", "ann",
     row("Ann", "Lee", "2") + row("Ann", "Mary", "1") + row("Jo Ann", "Smith", "3") +
         row("Lee Ann", "Kim", "4")},
    {"foundforwardnotagain", "Ann-Ann Lee 1\n", "ann", row("Ann Ann", "Lee", "1")},
    {"foundreversenotagain", "Lee Ann-Ann 1\n", "ann", row("Ann Ann", "Lee", "1")},
    {"foundbybothwordpassesonce", "Jo-Ann Kim-Ann 1\n", "ann", row("Jo Ann", "Kim Ann", "1")},
    // A text of digits: the later words first, then the phones that hold it.
    {"numbersafterthewords", "Sam Cole 555-0102\nRay Unit-555 555-0100\n", "555",
     row("Unit 555", "Ray", "555 0100") + row("Sam", "Cole", "555 0102")},
    {"emptytextprintsallonce", "Jo-Ann Kim 1\nAl Bo 2\n", "",
     row("Jo Ann", "Kim", "1") + row("Al", "Bo", "2")},
    // A UTF-8 list: folded as the name passes fold, accents written either
    // way, a long word kept apart from its slot.
    {"accentsfolded",
     "Ana Moreno-D\xC3\xAD"
     "az 1\nEva Ruiz-Di\xCC\x81"
     "az 2\n",
     "DIAZ",
     shownrow("Moreno D\xC3\xAD"
              "az",
              11, "Ana", 3, "1") +
         shownrow("Ruiz Di\xCC\x81"
                  "az",
                  9, "Eva", 3, "2")},
    {"typedaccentfolded", "Ana Moreno-Diaz 1\n",
     "d\xC3\xAD"
     "az a",
     row("Moreno Diaz", "Ana", "1")},
    {"longutf8word",
     "Eleni "
     "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF"
     "\xCF\x85-\xCE\x91\xCE\xBB\xCE\xB5\xCE\xBE\xCE\xAC\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x85 "
     "1\n",
     "\xCE\xB1\xCE\xBB\xCE\xB5\xCE\xBE",
     shownrow(
         "\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF"
         "\xCF\x85 "
         "\xCE\x91\xCE\xBB\xCE\xB5\xCE\xBE\xCE\xAC\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x85",
         23, "Eleni", 5, "1")},
    // The first space of this long word lies beyond its slot's bytes.
    {"spacebeyondtheslot",
     "Eleni " + repeatedgreek + "-\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x85 1\n",
     "\xCE\xBD\xCE\xB9\xCE\xBA",
     shownrow(repeatedgreek + " \xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x85", 26, "Eleni", 5, "1")},
    // A list of a legacy code page: bytes from 0x80 up match only
    // themselves, A to Z without regard to case.
    {"legacybytes",
     "Jos\xE9 Garc\xED"
     "a-L\xF3pez 1\nAna L\xD3pez 2\n",
     "L\xF3P",
     row("Garc\xED"
         "a L\xF3pez",
         "Jos\xE9", "1")},
};

class wordcases_ : public wordsearch, public ::testing::WithParamInterface<wordcase> {};

TEST_P(wordcases_, printsexactly) {
  const wordcase& c = GetParam();
  load(c.list);
  EXPECT_EQ(search(c.typed), c.output);
}

INSTANTIATE_TEST_SUITE_P(words, wordcases_, ::testing::ValuesIn(wordcases),
                         [](const ::testing::TestParamInfo<wordcase>& param) {
                           return std::string(param.param.name);
                         });

// Without the word passes a search prints what it always printed.
TEST_F(wordsearch, withoutwordpassesnothingchanges) {
  load(names);
  EXPECT_EQ(search("berg", false), row("Berg", "Hansen", "555 0199"));
  EXPECT_EQ(search("luc", false), row("Luc", "Besson", "555 0100"));
}

// The marks of one search do not leak into the next: a person the word
// passes printed is found again by the next search's number pass.
TEST_F(wordsearch, eachsearchbeginsunmarked) {
  load("Ray Unit-555 555-0100\n");
  telquin::searchmarks marks(tables->numpeople(), true);
  for (const char* typed : {"555", "0100"}) {
    capture out;
    telquin::findpeople(*tables, marks, typed, {out.stream, false}, 1);
    EXPECT_EQ(out.text(), std::string(typed) == "555" ? row("Unit 555", "Ray", "555 0100")
                                                      : row("Ray", "Unit 555", "555 0100"))
        << typed;
  }
}

// Several workers cut each pass into blocks of records: the rows are those
// of one worker, in the same order.
TEST_F(wordsearch, workersprintwhatoneworkerprints) {
  std::string list;
  for (int person = 0; person < 3000; ++person) {
    const std::string n = std::to_string(person);
    switch (person % 5) {
      case 0:
        list += "Jo-Ann" + n + " Kim 1" + n + "\n";
        break;
      case 1:
        list += "Kim Lee-Ann" + n + " 2" + n + "\n";
        break;
      case 2:
        list += "Ann" + n + " Lee 3" + n + "\n";
        break;
      case 3:
        list += "Bo Unit-555 555-" + n + "\n";
        break;
      default:
        list += "Al Bo 4" + n + "\n";
        break;
    }
  }
  load(list, 4);
  for (const char* typed : {"ann", "ann1", "555", "kim", "lee ann2"}) {
    const std::string one = search(typed, true, 1);
    EXPECT_NE(one, "") << typed;
    for (const int workers : {2, 3, 7}) {
      EXPECT_EQ(search(typed, true, workers), one) << typed << " on " << workers << " workers";
    }
  }
}

}  // namespace
