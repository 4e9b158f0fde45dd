// UTF-8 lists on small fixtures: which lists are UTF-8, names across scripts
// and forms found and shown in exactly padded rows, names found as their
// people write and type them, long words cut at whole characters, the fold
// of forms the searches do not show, the display width of fields, and the
// byte rules that lists in a legacy code page keep.
#include "unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "capture.h"
#include "dialogue.h"
#include "listdir.h"
#include "loadlist.h"
#include "phonetables.h"
#include "search.h"
#include "streamconsole.h"
#include "stretches.h"
#include "width.h"

namespace {

using telquin::testing::capture;

const std::string bom = "\xEF\xBB\xBF";

// The list loaded as the program loads it: counted, its encoding found, the
// tables made and filled; report holds the problem lines.
class unicodelist : public telquin::testing::listdirectory {
 protected:
  void load(const std::string& bytes) {
    path = writelist(bytes);
    capture problems;
    tables = telquin::loadlist(path.c_str(), problems.stream).tables;
    ASSERT_NE(tables, nullptr);
    marks = std::make_unique<telquin::searchmarks>(tables->numpeople());
    report = problems.text();
  }

  // One search for line (its line end added); what it printed after the
  // prompt.
  std::string search(const std::string& line) {
    capture in;
    std::fputs((line + "\n").c_str(), in.stream);
    std::rewind(in.stream);
    capture out;
    telquin::testing::streamconsole console;
    telquin::mysearch(console, *tables, *marks, in.stream, out.stream);
    return out.text().substr(std::string("Enter a part of the name: \n").size());
  }

  std::string path;
  std::unique_ptr<telquin::phonetables> tables;
  std::unique_ptr<telquin::searchmarks> marks;
  std::string report;
};

// A field and the columns a terminal gives it, written out by each case.
struct cell {
  std::string text;
  std::size_t columns;
};

// A result line of three cells padded to 18, 18 and 24 columns.
std::string row(const cell& first, const cell& second, const cell& third) {
  std::string line;
  for (const auto& [field, width] :
       {std::pair<const cell&, std::size_t>{first, 18}, {second, 18}, {third, 24}}) {
    line += field.text + std::string(field.columns < width ? width - field.columns : 0, ' ');
    line += &field == &third ? "\n" : " ";
  }
  return line;
}

/* ---------------- Which lists are UTF-8 ---------------- */

struct encodingcase {
  const char* name;
  std::string bytes;
  bool utf8;
  bool hasinvalidlines;
};

void PrintTo(const encodingcase& c, std::ostream* os) { *os << c.name; }

class encodingtest : public unicodelist, public ::testing::WithParamInterface<encodingcase> {};

TEST_P(encodingtest, isfound) {
  const encodingcase& c = GetParam();
  load(c.bytes);
  EXPECT_EQ(tables->encoding().utf8, c.utf8);
  EXPECT_EQ(tables->encoding().utf8 && tables->encoding().hasinvalidlines, c.hasinvalidlines);
}

// A character split across the first 64 KiB piece of the list and the next.
std::string splitacrosspieces() {
  std::string bytes(telquin::piecesize - 1, 'a');
  bytes[40] = '\n';
  return bytes + "\xC3\xA9 b c\n";
}

INSTANTIATE_TEST_SUITE_P(
    unicode, encodingtest,
    ::testing::Values(
        encodingcase{"ascii", "Anne Small 555\n", true, false},
        encodingcase{"letters", "Zo\xC3\xAB Lindqvist 555\n\xE7\x8E\x8B x 1\n", true, false},
        encodingcase{"emoji", "Sam \xF0\x9F\x90\x99 1\n", true, false},
        encodingcase{"latin1", "Zo\xEB Lindqvist 555\n", false, false},
        encodingcase{"oneinvalidline", "Zo\xC3\xAB a 1\nRen\xE9 b 2\n", false, false},
        // More lines of UTF-8 beyond ASCII than invalid lines.
        encodingcase{"mostlyutf8", "Zo\xC3\xAB a 1\n\xD0\x94 b 2\nRen\xE9 c 3\nAnn d 4\n", true,
                     true},
        encodingcase{"latin1withapairlikeutf8",
                     "Ren\xE9 a 1\nJos\xE9 b 2\n\xC3\xA9lodie c 3\nM\xFCller d 4\n", false, false},
        encodingcase{"overlong", "\xC0\xAF a 1\n", false, false},
        encodingcase{"surrogate", "\xED\xA0\x80 a 1\n", false, false},
        encodingcase{"beyond10ffff", "\xF4\x90\x80\x80 a 1\n", false, false},
        encodingcase{"cutatend", "a b \xC3", false, false},
        encodingcase{"cutbylf", "a b \xC3\n", false, false},
        encodingcase{"bom", bom + "Zo\xC3\xAB a 1\n", true, false},
        encodingcase{"bomwithinvalid", bom + "Zo\xEB a 1\n", true, true},
        encodingcase{"invalidafterctrlz", "a b c\n\x1A\xFF", true, false},
        encodingcase{"splitacrosspieces", splitacrosspieces(), true, false}));

/* ---------------- Names across scripts ---------------- */

// Zoë written precomposed and with a combining diaeresis, a final sigma, a
// wide CJK name, an emoji, a ligature, ß and the Turkish dotted capital I.
const std::string scripts =
    "Zo\xC3\xAB Lindqvist 555-0101\n"  // Zoë, precomposed
    "Zoe\xCC\x88 Berg 555-0102\n"      // Zoë, e and U+0308
    "\xCE\x93\xCE\xB5\xCF\x8E\xCF\x81\xCE\xB3\xCE\xB9\xCE\xBF\xCF\x82 "
    "\xCE\x9D\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBB\xCE\xAC\xCE\xBF\xCF\x85 555-0103\n"  // Γεώργιος
                                                                                   // Νικολάου
    "\xE7\xA7\x80\xE8\x8B\xB1 \xE7\x8E\x8B 555-0104\n"  // 秀英 王
    "Sam \xF0\x9F\x90\x99 555-0105\n"                   // Sam 🐙
    "Hans M\xC3\xBCller 555-0106\n"                     // Hans Müller
    "Lena Stra\xC3\x9F"
    "e 555-0107\n"                          // Lena Straße
    "\xEF\xAC\x81na Roy 555-0108\n"         // ﬁna, with the fi ligature
    "\xC4\xB0pek Y\xC4\xB1lmaz 555-0109\n"  // İpek Yılmaz
    "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 "
    "\xD0\xA1\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2 555-0110\n";  // Дмитрий Соколов

const cell zoe{"Zo\xC3\xAB", 3};
const cell zoedecomposed{"Zoe\xCC\x88", 3};
const cell georgios{"\xCE\x93\xCE\xB5\xCF\x8E\xCF\x81\xCE\xB3\xCE\xB9\xCE\xBF\xCF\x82", 8};
const cell nikolaou{"\xCE\x9D\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBB\xCE\xAC\xCE\xBF\xCF\x85", 8};
const cell xiuying{"\xE7\xA7\x80\xE8\x8B\xB1", 4};
const cell wang{"\xE7\x8E\x8B", 2};
const cell octopus{"\xF0\x9F\x90\x99", 2};
const cell mueller{"M\xC3\xBCller", 6};
const cell strasse{
    "Stra\xC3\x9F"
    "e",
    6};
const cell fina{"\xEF\xAC\x81na", 3};
const cell ipek{"\xC4\xB0pek", 4};
const cell yilmaz{"Y\xC4\xB1lmaz", 6};
const cell dmitri{"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9", 7};
const cell sokolov{"\xD0\xA1\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2", 7};

cell ascii(const char* text) { return {text, std::string(text).size()}; }

struct scriptcase {
  const char* name;
  std::string typed;
  std::string output;
};

void PrintTo(const scriptcase& c, std::ostream* os) { *os << c.name; }

class scripttest : public unicodelist, public ::testing::WithParamInterface<scriptcase> {};

TEST_P(scripttest, findsandpads) {
  load(scripts);
  ASSERT_EQ(report, "");
  EXPECT_EQ(search(GetParam().typed), GetParam().output);
}

const std::string bothzoes = row(zoe, ascii("Lindqvist"), ascii("555 0101")) +
                             row(zoedecomposed, ascii("Berg"), ascii("555 0102"));

INSTANTIATE_TEST_SUITE_P(
    unicode, scripttest,
    ::testing::Values(
        scriptcase{"everyone", "",
                   bothzoes + row(georgios, nikolaou, ascii("555 0103")) +
                       row(xiuying, wang, ascii("555 0104")) +
                       row(ascii("Sam"), octopus, ascii("555 0105")) +
                       row(ascii("Hans"), mueller, ascii("555 0106")) +
                       row(ascii("Lena"), strasse, ascii("555 0107")) +
                       row(fina, ascii("Roy"), ascii("555 0108")) +
                       row(ipek, yilmaz, ascii("555 0109")) +
                       row(dmitri, sokolov, ascii("555 0110"))},
        scriptcase{"noaccents", "zoe", bothzoes},
        scriptcase{"capitalsprecomposed", "ZO\xC3\x8B", bothzoes},
        scriptcase{"decomposedtyped", "zoe\xCC\x88 l",
                   row(zoe, ascii("Lindqvist"), ascii("555 0101"))},
        scriptcase{"accentonly", "zo\xCC\x88", bothzoes},
        scriptcase{"finalsigma",
                   "\xCE\x93\xCE\x95\xCE\x8F\xCE\xA1\xCE\x93\xCE\x99\xCE\x9F\xCE\xA3 \xCE\x9D",
                   row(georgios, nikolaou, ascii("555 0103"))},
        scriptcase{"greekwithoutaccents", "\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBB\xCE\xB1",
                   row(nikolaou, georgios, ascii("555 0103"))},
        scriptcase{"cyrillic", "\xD0\x94\xD0\x9C\xD0\x98\xD0\xA2\xD0\xA0\xD0\x98\xD0\x99",
                   row(dmitri, sokolov, ascii("555 0110"))},
        scriptcase{"cyrillicsurnamefirst", "\xD1\x81\xD0\xBE\xD0\xBA",
                   row(sokolov, dmitri, ascii("555 0110"))},
        scriptcase{"widename", "\xE7\x8E\x8B", row(wang, xiuying, ascii("555 0104"))},
        scriptcase{"emoji", "sam \xF0\x9F\x90\x99", row(ascii("Sam"), octopus, ascii("555 0105"))},
        scriptcase{"umlaut", "muller", row(mueller, ascii("Hans"), ascii("555 0106"))},
        scriptcase{"sharpsasss", "STRASSE", row(strasse, ascii("Lena"), ascii("555 0107"))},
        scriptcase{"sharpstyped", "stra\xC3\x9F", row(strasse, ascii("Lena"), ascii("555 0107"))},
        scriptcase{"ligatureasletters", "fina", row(fina, ascii("Roy"), ascii("555 0108"))},
        scriptcase{"dottedcapitali", "ipek", row(ipek, yilmaz, ascii("555 0109"))},
        scriptcase{"dotlessiasi", "yilmaz", row(yilmaz, ipek, ascii("555 0109"))},
        scriptcase{"dotlessityped", "y\xC4\xB1l", row(yilmaz, ipek, ascii("555 0109"))},
        scriptcase{"accentedtextfindsplain", "h\xC3\xA1ns",
                   row(ascii("Hans"), mueller, ascii("555 0106"))},
        scriptcase{"nobody", "zz", "** No matches **"}));

/* ---------------- Names as their people write them ---------------- */

// Names whose marks are letters (Indic and Thai vowel signs, kana voicing),
// whose accents are not (harakat), with letters typed by their base letter
// (stroke letters, æ, þ, the Turkish dotless i), and in decomposed,
// fullwidth and jamo forms.
const std::string written =
    "\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE \xE0\xA4\xB8\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xB9 "
    "555-0201\n"  // Ram Singh
    "\xE0\xA4\xB0\xE0\xA5\x80\xE0\xA4\xAE\xE0\xA4\xBE "
    "\xE0\xA4\xB6\xE0\xA4\xB0\xE0\xA5\x8D\xE0\xA4\xAE\xE0\xA4\xBE 555-0202\n"  // Reema Sharma
    "\xE0\xA4\xB0\xE0\xA4\xAE\xE0\xA5\x87\xE0\xA4\xB6 "
    "\xE0\xA4\x95\xE0\xA5\x81\xE0\xA4\xAE\xE0\xA4\xBE\xE0\xA4\xB0 555-0203\n"  // Ramesh Kumar
    "\xE0\xB8\xAA\xE0\xB8\xB8\xE0\xB8\x94\xE0\xB8\xB2 "
    "\xE0\xB9\x83\xE0\xB8\x88\xE0\xB8\x94\xE0\xB8\xB5 555-0204\n"  // Suda Jaidee
    "\xE0\xB8\xAA\xE0\xB8\xB4\xE0\xB8\x97\xE0\xB8\x98\xE0\xB8\xB4 "
    "\xE0\xB8\x97\xE0\xB8\xAD\xE0\xB8\x87\xE0\xB8\x94\xE0\xB8\xB5 555-0205\n"  // Sitthi Thongdee
    "\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB9\x83\xE0\xB8\xAA "
    "\xE0\xB8\xA1\xE0\xB8\xB5\xE0\xB8\xAA\xE0\xB8\xB8\xE0\xB8\x82 555-0206\n"   // Sodsai Meesuk
    "\xE3\x83\xA6\xE3\x83\x9F \xE3\x82\xAB\xE3\x83\x88\xE3\x82\xA6 555-0207\n"  // Yumi Kato
    "\xE3\x82\xB1\xE3\x83\xB3 \xE3\x82\xAC\xE3\x83\x88\xE3\x82\xA6 555-0208\n"  // Ken Gato
    "\xE3\x83\x9E\xE3\x83\xAA \xE3\x82\xAB\xE3\x82\x99\xE3\x83\x88\xE3\x82\xA6 555-0209\n"  // Mari
                                                                                            // Gato,
                                                                                            // the
                                                                                            // voicing
                                                                                            // mark
                                                                                            // apart
    "\xD9\x85\xD9\x8F\xD8\xAD\xD9\x8E\xD9\x85\xD9\x8E\xD9\x91\xD8\xAF \xD8\xB9\xD9\x84\xD9\x8A "
    "555-0210\n"                              // Muhammad Ali, with harakat
    "\xC5\x81ukasz Nowak 555-0211\n"          // Łukasz Nowak
    "S\xC3\xB8ren Dahl 555-0212\n"            // Søren Dahl
    "Minh \xC4\x90\xE1\xBA\xB7ng 555-0213\n"  // Minh Đặng
    "Marija \xC4\xA6"
    "amrun 555-0214\n"                        // Marija Ħamrun
    "\xC3\x9E\xC3\xB3r Einarsson 555-0215\n"  // Þór Einarsson
    "Anne \xC3\x86r\xC3\xB8 555-0216\n"       // Anne Ærø
    "I\xC5\x9F\xC4\xB1k Demir 555-0217\n"     // Işık Demir
    "Ay\xC5\x9F"
    "e Y\xC4\xB1ld\xC4\xB1z 555-0218\n"  // Ayşe Yıldız
    "\xE1\x84\x89\xE1\x85\xA5\xE1\x84\x8C\xE1\x85\xAE\xE1\x86\xAB "
    "\xE1\x84\x80\xE1\x85\xB5\xE1\x86\xB7 555-0219\n"                     // Seojun Kim, in jamo
    "\xEA\xB8\xB0\xEC\x98\x81 \xEB\xB0\x95 555-0220\n"                    // Giyeong Park
    "John Park 555-0221\n"                                                // John Park
    "\xEF\xBC\xAD\xEF\xBC\xA9\xEF\xBC\xAB\xEF\xBC\xA1 Tanaka 555-0222\n"  // fullwidth
    "\xE1\xBE\x9E\xCE\xB4\xCE\xB7 Pappa 555-0223\n"                       // ᾞ precomposed
    "\xCE\x97\xCC\x93\xCD\x82\xCD\x85\xCE\xBB\xCE\xB9\xCE\xBF\xCF\x82 Nikou 555-0224\n";  // decomposed

struct typedcase {
  const char* name;
  std::string typed;
  std::string found;  // the last digits of the phones found, in order
};

void PrintTo(const typedcase& c, std::ostream* os) { *os << c.name; }

class writtentest : public unicodelist, public ::testing::WithParamInterface<typedcase> {
 protected:
  // The last four digits of each row's phone ("555 0201"), in the order of
  // the rows; "** No matches **" as it is.
  std::string found(const std::string& output) {
    std::string phones;
    for (std::size_t at = output.find("555 0"); at != std::string::npos;
         at = output.find("555 0", at + 1)) {
      phones += (phones.empty() ? "" : " ") + output.substr(at + 4, 4);
    }
    return phones.empty() ? output : phones;
  }
};

TEST_P(writtentest, findswhomittyped) {
  load(written);
  ASSERT_EQ(report, "");
  EXPECT_EQ(found(search(GetParam().typed)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    unicode, writtentest,
    ::testing::Values(
        typedcase{"vowelsignsmakeanothername", "\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE",
                  "0201"},                                                     // राम
        typedcase{"shortvowelisnotlong", "\xE0\xA4\xB0\xE0\xA4\xAE", "0203"},  // रम
        typedcase{"thaivowelstays", "\xE0\xB8\xAA\xE0\xB8\xB8", "0204"},       // สุ
        typedcase{"thaiconsonantfindsall", "\xE0\xB8\xAA", "0204 0205 0206"},  // ส
        typedcase{"kananotvoiced", "\xE3\x82\xAB\xE3\x83\x88", "0207"},        // カト
        typedcase{"kanavoiced", "\xE3\x82\xAC\xE3\x83\x88", "0208 0209"},      // ガト
        typedcase{"halfwidthkana", "\xEF\xBD\xB6\xEF\xBE\x84", "0207"},        // ｶﾄ
        typedcase{"halfwidthkanavoiced", "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBE\x84",
                  "0208 0209"},                                                   // ｶﾞﾄ
        typedcase{"harakatdropped", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "0210"},  // محمد
        typedcase{"harakattyped",
                  "\xD9\x85\xD9\x8F\xD8\xAD\xD9\x8E\xD9\x85\xD9\x8E\xD9\x91\xD8\xAF",
                  "0210"},                                               // مُحَمَّد
        typedcase{"lstroke", "lukasz", "0211"},                          // lukasz
        typedcase{"ostroke", "soren", "0212"},                           // soren
        typedcase{"dstroke", "dang", "0213"},                            // dang
        typedcase{"hstroke", "hamrun", "0214"},                          // hamrun
        typedcase{"thorn", "thor", "0215"},                              // thor
        typedcase{"ash", "aero", "0216"},                                // aero
        typedcase{"turkishinascii", "isik", "0217"},                     // isik
        typedcase{"turkishlower", "\xC4\xB1\xC5\x9F\xC4\xB1k", "0217"},  // ışık
        typedcase{"turkishcapitals", "I\xC5\x9EIK", "0217"},             // IŞIK
        typedcase{"dottedcapitalisi", "\xC4\xB0\xC5\x9F", "0217"},       // İş
        typedcase{"dotlessinsurname", "yildiz", "0218"},                 // yildiz
        typedcase{"jamolistsyllablestyped", "\xEC\x84\x9C\xEC\xA4\x80", "0219"},  // 서준
        typedcase{"jamosurname", "\xEA\xB9\x80", "0219"},                         // 김
        typedcase{"finalmakesanothersyllable", "\xEA\xB8\xB0", "0220"},           // 기
        typedcase{"jamotypedtoo", "\xE1\x84\x80\xE1\x85\xB5", "0220"},            // 기 in jamo
        typedcase{"fullwidthtyped", "\xEF\xBD\x8A\xEF\xBD\x8F\xEF\xBD\x88\xEF\xBD\x8E",
                  "0221"},                                                   // ｊｏｈｎ
        typedcase{"fullwidthlisted", "mika", "0222"},                        // mika
        typedcase{"ypogegrammeniprecomposed", "\xE1\xBE\x9E", "0223 0224"},  // ᾞ
        typedcase{"ypogegrammenidecomposed", "\xCE\x97\xCC\x93\xCD\x82\xCD\x85",
                  "0223 0224"},                                               // ᾞ decomposed
        typedcase{"ypogegrammeniasiota", "\xCE\xB7\xCE\xB9", "0223 0224"}));  // ηι

/* ---------------- Lists in a legacy code page ---------------- */

// As many lines not valid UTF-8 as lines of UTF-8 make the list legacy: the
// valid UTF-8 of its other line follows the byte rules too, in matching and
// in padding.
TEST_F(unicodelist, legacylistkeepsthebyterules) {
  load("Zo\xC3\xAB Lindqvist 555\nRen\xE9 Roy 556\n");
  EXPECT_FALSE(tables->encoding().utf8);
  EXPECT_EQ(search("zoe"), "** No matches **");
  EXPECT_EQ(search("ZO\xC3\xAB"), row({"Zo\xC3\xAB", 4}, ascii("Lindqvist"), ascii("555")));
  EXPECT_EQ(search("ren\xE9"), row({"Ren\xE9", 4}, ascii("Roy"), ascii("556")));
  EXPECT_EQ(search("ren\xC9"), "** No matches **");
}

// A list of names in several scripts with one line that an old editor saved
// in Latin-1 is UTF-8 still: that line is reported and keeps its bytes,
// and every other name matches by the Unicode rules.
TEST_F(unicodelist, onelatin1lineamongutf8) {
  load(
      "Zo\xC3\xAB Lindqvist 555\n"
      "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD Ivanova 556\n"        // Данн
      "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 Pappa 557\n"  // Σοφία
      "Ren\xE9 Roy 558\n");
  EXPECT_TRUE(tables->encoding().utf8);
  EXPECT_EQ(report, path + " line 4: not valid UTF-8\n\n");
  EXPECT_EQ(search("zoe"), row(zoe, ascii("Lindqvist"), ascii("555")));
  EXPECT_EQ(search("\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D"),  // ДАНН
            row({"\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD", 4}, ascii("Ivanova"), ascii("556")));
  EXPECT_EQ(search("\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91"),  // ΣΟΦΊΑ
            row({"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", 5}, ascii("Pappa"), ascii("557")));
  EXPECT_EQ(search("ren"), row({"Ren\xE9", 4}, ascii("Roy"), ascii("558")));
}

// With a byte order mark the list is UTF-8 whatever it holds; a line that
// is not valid UTF-8 is reported, and its field is padded by bytes.
TEST_F(unicodelist, invalidlinewithbom) {
  load(bom + "Zo\xC3\xAB Lindqvist 555\nRen\xE9 Roy 556\nAnne Small\n");
  EXPECT_EQ(report,
            path + " line 2: not valid UTF-8\n" + path +
                " line 3: expected first name, surname and phone number, found 2 words\n\n");
  EXPECT_EQ(search("zoe"), row(zoe, ascii("Lindqvist"), ascii("555")));
  EXPECT_EQ(search("REN"), row({"Ren\xE9", 4}, ascii("Roy"), ascii("556")));
  EXPECT_EQ(search("ren\xE9"), row({"Ren\xE9", 4}, ascii("Roy"), ascii("556")));
}

/* ---------------- Long words ---------------- */

// In a UTF-8 list a word keeps 39 characters, however many bytes they take:
// those past its slot are kept apart, and the whole word is found and shown.
// A longer one is cut at its 39th character. A word that is not valid UTF-8
// keeps the byte rule.
struct cutcase {
  const char* name;
  std::string list;
  std::string kept;  // the first field as loaded
  std::string report;
};

void PrintTo(const cutcase& c, std::ostream* os) { *os << c.name; }

class cuttest : public unicodelist, public ::testing::WithParamInterface<cutcase> {};

TEST_P(cuttest, keepsthirtyninecharacters) {
  const cutcase& c = GetParam();
  load(c.list + " Roy 555\n");
  EXPECT_EQ(std::string(tables->word(tables->firstname())), c.kept);
  EXPECT_EQ(report, c.report.empty() ? "" : path + " line 1: " + c.report + "\n\n");
  if (tables->encoding().unicodenames()) {
    // The whole word is found, and shown whole in its column.
    const std::string found = search(c.kept);
    EXPECT_EQ(found.substr(0, c.kept.size()), c.kept);
    EXPECT_NE(found.find(" Roy "), std::string::npos) << found;
  }
}

const std::string a38(38, 'a');
const std::string cutcharacters = "word 1 is longer than 39 characters, cut to its first 39";
const std::string cut39 = "word 1 is longer than 39 bytes, cut to its first 39";
std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += piece;
  }
  return text;
}
const std::string wang13 = times(13, "\xE7\x8E\x8B");  // 王, three bytes each

INSTANTIATE_TEST_SUITE_P(
    unicode, cuttest,
    ::testing::Values(
        cutcase{"fortycharacters", a38 + "\xC3\xA9x", a38 + "\xC3\xA9", cutcharacters},
        cutcase{"fortyasciiafterone", a38 + "a\xC3\xA9", a38 + "a", cutcharacters},
        cutcase{"wholeinthirtyninebytes", a38.substr(1) + "\xC3\xA9", a38.substr(1) + "\xC3\xA9",
                ""},
        cutcase{"fourteenwideletters", wang13 + "\xE7\x8E\x8B", wang13 + "\xE7\x8E\x8B", ""},
        cutcase{"emojiacrosstheslot", std::string(37, 'a') + "\xF0\x9F\x90\x99",
                std::string(37, 'a') + "\xF0\x9F\x90\x99", ""},
        cutcase{"thirtyninewideletters", times(39, "\xE7\x8E\x8B"), times(39, "\xE7\x8E\x8B"), ""},
        cutcase{"fortywideletters", times(40, "\xE7\x8E\x8B"), times(39, "\xE7\x8E\x8B"),
                cutcharacters},
        cutcase{"thirtynineemoji", times(39, "\xF0\x9F\x90\x99"), times(39, "\xF0\x9F\x90\x99"),
                ""},
        cutcase{"hundredletters", times(100, "\xC3\xA9"), times(39, "\xC3\xA9"), cutcharacters},
        cutcase{"legacybytes", a38 + "\xE9\xE9x", a38 + "\xE9", cut39}));

// Long words in every field, and among usual lines, so that the fast path
// hands them on; each person is found by the whole of each word.
TEST_F(unicodelist, longwordsineveryfield) {
  const std::string first = times(20, "\xE0\xA4\xAC");  // 20 Devanagari letters, 60 bytes
  const std::string second = times(30, "\xD0\x96");     // 30 Cyrillic letters, 60 bytes
  const std::string phone = times(14, "\xEF\xBC\x91");  // 14 fullwidth digits, 42 bytes
  const std::string usual = "Pad Ding 555\n";
  load(times(8, usual) + first + " " + second + " " + phone + "\n" + times(8, usual));
  EXPECT_EQ(report, "");
  const std::size_t at = telquin::phonetables::slotat(8);
  EXPECT_EQ(std::string(tables->word(tables->firstname() + at)), first);
  EXPECT_EQ(std::string(tables->word(tables->surname() + at)), second);
  EXPECT_EQ(std::string(tables->word(tables->phone() + at)), phone);
  const std::string shown = row({first, 20}, {second, 30}, {phone, 28});
  EXPECT_EQ(search(first + " " + second), shown);
  EXPECT_EQ(search(second), row({second, 30}, {first, 20}, {phone, 28}));
  EXPECT_EQ(search("pad").size(), 16 * row(ascii("Pad"), ascii("Ding"), ascii("555")).size());
  EXPECT_GT(tables->longbytes(), std::size_t{0});
}

/* ---------------- The fold ---------------- */

// What the fold makes of forms that the searches above do not show, each
// beside its fold.
TEST(foldutf8, foldsandcomposes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xE1\xBE\x9E", "\xCE\xB7\xCE\xB9"},  // ᾞ: U+0345 is folded to ι before it could be dropped
      {"\xCE\x97\xCC\x93\xCD\x82\xCD\x85", "\xCE\xB7\xCE\xB9"},  // ᾞ decomposed
      {"\xE3\x82\xAB\xE3\x82\x99", "\xE3\x82\xAC"},  // a voicing mark written apart composes
      {"\xE3\x82\xAB\xCC\x81\xE3\x82\x99", "\xE3\x82\xAC"},  // an accent between is dropped first
      {"\xEF\xBD\xB6\xEF\xBE\x9E", "\xE3\x82\xAC"},          // halfwidth kana and voicing mark
      {"\xE1\x84\x80\xE1\x85\xB5\xE1\x86\xB7", "\xEA\xB9\x80"},  // jamo make a syllable
      {"\xEA\xB8\xB0\xE1\x86\xB7", "\xEA\xB9\x80"},              // a final joins a syllable
      {"\xE1\x84\x80\xFF\xE1\x85\xB5",
       "\xE1\x84\x80\xFF\xE1\x85\xB5"},  // a byte that begins no character parts them
      {"\xE0\xB8\x81\xE0\xB9\x89\xE0\xB8\xB8",
       "\xE0\xB8\x81\xE0\xB8\xB8\xE0\xB9\x89"},      // marks in canonical order
      {"a\xE0\xA4\xBC", "a\xE0\xA4\xBC"},            // a kept mark after ASCII
      {"\xE0\xA5\x98", "\xE0\xA4\x95\xE0\xA4\xBC"},  // a composition exclusion stays apart
      {"\xC5\x80", "l"},                             // middle dot
      {"\xC7\xBE", "o"},                             // a stroke under an accent
      {"\xEA\x9D\xA5", "th"},                        // a thorn with a stroke
      {"\xC6\x97", "i"},                             // a capital with a stroke
      {"\xC3\x90", "d"},                             // eth
      {"\xC5\x92", "oe"},                            // oe
      {"\xE3\x80\x80", " "},                         // the ideographic space is a space
      {"\xEF\xBE\xA1", "\xE3\x84\xB1"},              // halfwidth Hangul
      {"\xD7\x9E\xD6\xB9\xD7\xA9\xD6\xB6\xD7\x81\xD7\x94",
       "\xD7\x9E\xD7\xA9\xD7\x94"},  // Hebrew points
  };
  for (const auto& [text, expected] : cases) {
    char folded[telquin::foldedlimit + 1];
    const std::size_t length = telquin::foldutf8(text.c_str(), folded);
    EXPECT_EQ(std::string(folded, length), expected) << text;
  }
}

// The longest fold of a typed line fits: musical notes spell their stems
// with marks that stay, twelve bytes for four.
TEST(foldutf8, longestfoldfits) {
  std::string notes;
  std::string expected;
  for (int i = 0; i < 19; ++i) {
    notes += "\xF0\x9D\x85\xA0";  // U+1D160, an eighth note
    expected += "\xF0\x9D\x85\x98\xF0\x9D\x85\xA5\xF0\x9D\x85\xAE";
  }
  char folded[telquin::foldedlimit + 1];
  const std::size_t length = telquin::foldutf8(notes.c_str(), folded);
  EXPECT_EQ(std::string(folded, length), expected);
}

/* ---------------- Display width ---------------- */

TEST(displaywidth, countscolumns) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"Anne Small", 10},
      {"Zo\xC3\xAB", 3},
      {"Zoe\xCC\x88", 3},
      {"\xE7\x8E\x8B", 2},
      {"\xEF\xBD\x81", 2},      // fullwidth a
      {"\xF0\x9F\x90\x99", 2},  // an emoji
      {"a\xE2\x80\x8D"
       "b",
       2},                              // a zero-width joiner between
      {"\xEA\xB9\x80", 2},              // a Hangul syllable
      {"\xE1\x84\x80\xE1\x85\xB5", 2},  // the same from conjoining jamo
      {"Ren\xE9", 4},                   // not UTF-8: a column a byte
      {"abcdefgh\xCE\xA3", 9},          // past the ASCII run of eight
  };
  for (const auto& [field, columns] : cases) {
    EXPECT_EQ(telquin::displaywidth(field.c_str(), field.size()), columns) << field;
  }
}

}  // namespace
