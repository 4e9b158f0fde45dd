// The vCard reader: what rows, reports and counts the cards of each form
// give (2.1 with quoted-printable and CHARSET, 3.0, 4.0 with tel: URIs,
// folds, escapes, groups, names from N, FN or ORG, broken cards, photos),
// each case also held to the plain reader and read in pieces split at the
// card starts; where pieces may be split; which texts are vCards; large
// hostile texts; and the fuzz corpus replayed.
#include "vcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vcardcheck.h"

namespace telquin {
namespace {

using fuzz::vcardcalls;
using fuzz::vcardproblem;
using calls = std::vector<std::string>;

// One form of card and what reading it must give. The name also becomes part of the test's name,
// and the splitting test further down joins the texts of these cases into one long text.
struct vcardcase {
  const char* name;
  std::string text;
  // The calls in the order the reader makes them: a row has the given name first, then the family
  // name and the phone, though N holds the family name first; a report or notice has the number of
  // the line it is about.
  calls expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of vcardcase.
// Without it a failure would print the case in gtest's generic form instead of by its name.
void PrintTo(const vcardcase& c, std::ostream* os) { *os << c.name; }

std::string card(const std::string& body) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

const vcardcase cases[] = {
    // 3.0, the common form.
    {"plain30",
     card("N:Smith;John;;;\r\nFN:John Smith\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
          "TEL;TYPE=HOME:+1 555 0101\r\nEMAIL:john@example.com\r\n"),
     {"row [John] [Smith] [+1 555 0100]", "row [John] [Smith] [+1 555 0101]"}},
    {"lfonly",
     "BEGIN:VCARD\nN:Okafor;Grace\nTEL:555 0171\nEND:VCARD\n",
     {"row [Grace] [Okafor] [555 0171]"}},
    {"nolineendatend",
     "BEGIN:VCARD\nN:Okafor;Grace\nTEL:555 0171\nEND:VCARD",
     {"row [Grace] [Okafor] [555 0171]"}},
    {"byteordermark",
     "\xEF\xBB\xBF" + card("N:Okafor;Grace\r\nTEL:555 0171\r\n"),
     {"row [Grace] [Okafor] [555 0171]"}},
    {"anycase",
     "begin:vcard\r\nn:Okafor;Grace\r\ntel;type=cell:555 0171\r\nEnd:VCard  \r\n",
     {"row [Grace] [Okafor] [555 0171]"}},
    {"additionalnames",
     card("N:Watson;Mary,Ann;Jane;Dr.;PhD\r\nTEL:555 0102\r\n"),
     {"row [Mary Ann Jane] [Watson] [555 0102]"}},
    {"twofamilynames",
     card("N:Moreno,D\\,az;Luis\r\nTEL:555 0103\r\n"),
     {"row [Luis] [Moreno D,az] [555 0103]"}},
    {"spacesaroundvalues",
     card("N: van der Berg ; Pieter \r\nTEL: 555 0104 \r\n"),
     {"row [Pieter] [van der Berg] [555 0104]"}},
    {"phonesincardorder",
     card("TEL:1\r\nN:Rao;Smita\r\nTEL:2\r\nitem1.TEL:3\r\nitem1.X-ABLABEL:work\r\n"),
     {"row [Smita] [Rao] [1]", "row [Smita] [Rao] [2]", "row [Smita] [Rao] [3]"}},
    {"groups",
     card("item2.N:Rao;Smita\r\nA.B.tel;type=work:555 0105\r\n"),
     {"row [Smita] [Rao] [555 0105]"}},
    {"cardsinturn",
     card("N:Rao;Smita\r\nTEL:1\r\n") + "\r\n\r\n" + card("N:Small;Anne\r\nTEL:2\r\n"),
     {"row [Smita] [Rao] [1]", "row [Anne] [Small] [2]"}},
    {"emptytel",
     card("N:Rao;Smita\r\nTEL:\r\nTEL;TYPE=WORK: \r\nTEL:3\r\n"),
     {"row [Smita] [Rao] [3]"}},
    {"quotedparameter",
     card("N:Rao;Smita\r\nTEL;TYPE=\"voice,cell\";X-A=\"a:b;c\":555 0106\r\n"),
     {"row [Smita] [Rao] [555 0106]"}},
    {"quoteleftopen",
     card("N:Rao;Smita\r\nTEL;X-A=\"a:555 0107\r\n"),
     {"row [Smita] [Rao] [555 0107]"}},

    // Escapes.
    {"escapes",
     card("N:O\\;Neil\\\\x;Ann\\nMarie\\,Jo\\q\r\nTEL:555\\, 0108\r\n"),
     {"row [Ann Marie,Jo\\q] [O;Neil\\x] [555, 0108]"}},
    {"phonesofbuffersstay",
     "BEGIN:VCARD\r\nTEL:555\\, 1\r\nTEL;QUOTED-PRINTABLE:555=202\r\nTEL:tel:3;ext=4\r\n"
     "N:a\\,b;c\\,d\r\nFN;QUOTED-PRINTABLE:x=20y\r\nORG:e\\,f\r\nNOTE;QUOTED-PRINTABLE:z\r\n"
     "TEL;CHARSET=UTF-8:5\r\nEND:VCARD\r\n",
     {"row [c,d] [a,b] [555, 1]", "row [c,d] [a,b] [555 2]", "row [c,d] [a,b] [3 ext 4]",
      "row [c,d] [a,b] [5]"}},
    {"escapedseparators", card("N:a\\\\;b\r\nTEL:1\r\n"), {"row [b] [a\\] [1]"}},
    {"backslashatend", card("N:Roy\\\r\nTEL:1\r\n"), {"row [] [Roy\\] [1]"}},

    // Folds: a line end and one space or tab.
    {"folded",
     card("N:Sm\r\n ith;Jo\r\n\thn\r\nTEL:+1 555\r\n  0109\r\n"),
     {"row [John] [Smith] [+1 555 0109]"}},
    {"foldedheader",
     card("N:Rao;Smita\r\nTE\r\n L;TYPE=CE\r\n LL:555 0110\r\n"),
     {"row [Smita] [Rao] [555 0110]"}},
    {"foldedend",
     "BEGIN:VCARD\r\nN:Rao;Smita\r\nTEL:1\r\nEN\r\n D:VCARD\r\n",
     {"row [Smita] [Rao] [1]"}},
    {"foldedbegin",
     "BEGIN:VCARD\r\n X\r\nN:Rao;Smita\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Smita] [Rao] [1]"}},

    // The name from FN, then ORG.
    {"fnonly",
     card("FN:Mary Jane  Watson\r\nTEL:555 0111\r\n"),
     {"row [Mary Jane] [Watson] [555 0111]"}},
    {"emptyn", card("N:;;;;\r\nFN:Grace Okafor\r\nTEL:1\r\n"), {"row [Grace] [Okafor] [1]"}},
    {"prefixonly", card("N:;;;Dr.;\r\nFN:Grace Okafor\r\nTEL:1\r\n"), {"row [Grace] [Okafor] [1]"}},
    {"fnoneword", card("FN:Madonna\r\nTEL:1\r\n"), {"row [] [Madonna] [1]"}},
    {"fnescapes", card("FN:Dupont\\, Jean\\nPaul\r\nTEL:1\r\n"), {"row [Dupont, Jean] [Paul] [1]"}},
    {"nbeforefnwins", card("FN:Other Name\r\nN:Rao;Smita\r\nTEL:1\r\n"), {"row [Smita] [Rao] [1]"}},
    {"firstnonemptyn",
     card("N:;;;;\r\nN:Rao;Smita\r\nN:Small;Anne\r\nTEL:1\r\n"),
     {"row [Smita] [Rao] [1]"}},
    {"orgonly",
     card("ORG:Acme Plumbing;Repairs\r\nTEL:555 0112\r\n"),
     {"row [] [Acme Plumbing] [555 0112]"}},
    {"orgafterfn", card("ORG:Acme\r\nFN:Grace Okafor\r\nTEL:1\r\n"), {"row [Grace] [Okafor] [1]"}},
    {"noname", card("TEL:555 0113\r\n"), {"row [] [] [555 0113]"}},

    // No phone.
    {"nophone", card("N:Rao;Smita\r\nEMAIL:smita@example.com\r\n"), {"withoutphone"}},
    {"onlyemptyphones", card("N:Rao;Smita\r\nTEL:\r\n"), {"withoutphone"}},
    {"emptycard", "BEGIN:VCARD\r\nEND:VCARD\r\n", {"withoutphone"}},

    // 4.0: tel: URIs.
    {"teluri",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Rao;Smita;;;\r\n"
     "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+1-555-555-0114;ext=12\r\n"
     "TEL;VALUE=uri:TEL:+44 20 7946 0958\r\nTEL;VALUE=uri:tel:+1-555-0115;phone-context=x;EXT=9\r\n"
     "TEL:tel:;ext=4\r\nEND:VCARD\r\n",
     {"row [Smita] [Rao] [+1-555-555-0114 ext 12]", "row [Smita] [Rao] [+44 20 7946 0958]",
      "row [Smita] [Rao] [+1-555-0115 ext 9]"}},
    {"telurinoext",
     card("N:Rao;Smita\r\nTEL:tel:555-0116;isub=1;ext=\r\n"),
     {"row [Smita] [Rao] [555-0116]"}},
    {"photodatauri",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Rao;Smita\r\nPHOTO:data:image/png;base64,iVBORw0KGgo\r\n "
     "AAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Smita] [Rao] [1]"}},

    // 2.1.
    {"v21bareparameters",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Okafor;Grace\r\nTEL;CELL;VOICE:555 0117\r\n"
     "TEL;WORK;FAX:555 0118\r\nEND:VCARD\r\n",
     {"row [Grace] [Okafor] [555 0117]", "row [Grace] [Okafor] [555 0118]"}},
    {"v21quotedprintable",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Dupr=c3=a9;Ren=C3="
     "\r\n"
     "=A9\r\nFN;QUOTED-PRINTABLE:Ren=C3=A9 Dupr=C3=A9\r\nTEL;CELL:555 0119\r\nEND:VCARD\r\n",
     {"row [Ren\xC3\xA9] [Dupr\xC3\xA9] [555 0119]"}},
    {"v21softbreaks",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE:Mary=20=\r\nJane=20Wat=\r\nson\r\n"
     "TEL:1\r\nEND:VCARD\r\n",
     {"row [Mary Jane] [Watson] [1]"}},
    {"v21softbreakthenfold",
     "BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Mary=\r\n =20Jo=\r\nWatson\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Mary=] [JoWatson] [1]"}},
    {"v21qpspaces",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Smith;John=20Paul=\r\n\r\n"
     "TEL:1=\r\nEND:VCARD\r\n",
     {"row [John Paul] [Smith] [1=]"}},
    {"v21qpjoinsthenextline",
     "BEGIN:VCARD\r\nN;QUOTED-PRINTABLE:Roy;Ren=E9=\r\nTEL:1\r\nEND:VCARD\r\n",
     {"withoutphone"}},
    {"v21qpbeforeend",
     "BEGIN:VCARD\r\nTEL:1\r\nN;QUOTED-PRINTABLE:Roy;Ren=E9=\r\nEND:VCARD\r\n",
     {"row [Ren\xE9] [Roy] [1]"}},
    {"v21qpstrayequals",
     "BEGIN:VCARD\r\nN;QUOTED-PRINTABLE:A=3Dx=zz=4;B=6a\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Bj] [A=x=zz=4] [1]"}},
    {"v21latin1",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:Dupr\xE9;Ren\xE9\r\n"
     "TEL;CHARSET=latin1:555 0120\r\nEND:VCARD\r\n",
     {"row [Ren\xC3\xA9] [Dupr\xC3\xA9] [555 0120]"}},
    {"v21unknowncharset",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=X-MAC-ROMAN:Dupr\x8E;Ren\x8E\r\n"
     "FN;CHARSET=\"X-MAC-ROMAN\":Ren\x8E Dupr\x8E\r\nTEL:1\r\nEND:VCARD\r\n",
     {"noticed 3 unknown character set X-MAC-ROMAN", "noticed 4 unknown character set X-MAC-ROMAN",
      "row [Ren\x8E] [Dupr\x8E] [1]"}},
    {"v21unknowncharsetnophone",
     "BEGIN:VCARD\r\nN;CHARSET=KOI8-X:a;b\r\nEND:VCARD\r\n",
     {"noticed 2 unknown character set KOI8-X", "withoutphone"}},
    {"v21base64photo",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Okafor;Grace\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
     "/9j/"
     "4AAQSkZJRgABAQEASABIAAD\r\n2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsL\r"
     "\n"
     "EBYQERMUFRUVDA8XGBYUGBIUFRT\r\n\r\nTEL;CELL:555 0121\r\nEND:VCARD\r\n",
     {"row [Grace] [Okafor] [555 0121]"}},
    {"v21base64bare",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Okafor;Grace\r\nPHOTO;JPEG;BASE64:\r\n    "
     "/9j/4AAQSkZJRgAB\r\n"
     "    AQEASABIAAD\r\n\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Grace] [Okafor] [1]"}},
    {"v21base64untilproperty",
     "BEGIN:VCARD\r\nN:Okafor;Grace\r\nLOGO;BASE64:\r\nR0lGODlh\r\nAAAA\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Grace] [Okafor] [1]"}},
    {"v30base64photo",
     card("N:Okafor;Grace\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD\r\n"
          " 2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsL\r\n"
          " EBYQERMUFRUVDA8XGBYUGBIUFRT\r\nTEL:1\r\n"),
     {"row [Grace] [Okafor] [1]"}},
    {"base64tel",
     card("N:Okafor;Grace\r\nTEL;ENCODING=b:NTU1\r\nTEL:1\r\n"),
     {"row [Grace] [Okafor] [1]"}},
    {"agent21",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Big\r\nTEL:1\r\nAGENT:\r\nBEGIN:VCARD\r\n"
     "N:Helper;Harry\r\nTEL:2\r\nEND:VCARD\r\nTEL:3\r\nEND:VCARD\r\n",
     {"unreadable 1 no END:VCARD", "row [Harry] [Helper] [2]",
      "unreadable 10 text outside a card"}},
    {"agent30",
     card("N:Boss;Big\r\nAGENT:BEGIN:VCARD\\nFN:Harry Helper\\nTEL:2\\nEND:VCARD\r\nTEL:1\r\n"),
     {"row [Big] [Boss] [1]"}},

    // Cards that cannot be read, and text outside cards.
    {"noend", card("N:Rao;Smita\r\nTEL:1\r\n").substr(0, 43), {"unreadable 1 no END:VCARD"}},
    {"noendbeforenext",
     "BEGIN:VCARD\r\nN:Rao;Smita\r\nTEL:1\r\n" + card("N:Small;Anne\r\nTEL:2\r\n"),
     {"unreadable 1 no END:VCARD", "row [Anne] [Small] [2]"}},
    {"nocolon",
     card("N:Rao;Smita\r\nTEL:1\r\nthis is no property\r\nTEL:2\r\n") +
         card("N:Small;Anne\r\nTEL:3\r\n"),
     {"unreadable 1 line 5 has no colon", "row [Anne] [Small] [3]"}},
    {"nocolonnoend",
     "BEGIN:VCARD\r\nN:Rao;Smita\r\nbroken\r\nTEL:1\r\n",
     {"unreadable 1 line 3 has no colon"}},
    {"blanklinesinside",
     "BEGIN:VCARD\r\n\r\nN:Rao;Smita\r\n \t\r\n\r\nTEL:1\r\nEND:VCARD\r\n",
     {"row [Smita] [Rao] [1]"}},
    {"outside",
     "junk before\r\nmore junk\r\n\r\n" + card("N:Rao;Smita\r\nTEL:1\r\n") +
         "junk after\r\nEND:VCARD\r\n\r\n" + card("N:Small;Anne\r\nTEL:2\r\n") + "\r\n\r\n",
     {"unreadable 1 text outside a card", "row [Smita] [Rao] [1]",
      "unreadable 9 text outside a card", "row [Anne] [Small] [2]"}},
    {"outsideafterbroken",
     "BEGIN:VCARD\r\nx\r\nEND:VCARD\r\nafter\r\n",
     {"unreadable 1 line 2 has no colon", "unreadable 4 text outside a card"}},
    {"beginlinemustbealone",
     "BEGIN:VCARDS\r\nBEGIN:VCARD x\r\n",
     {"unreadable 1 text outside a card"}},
    {"nothing", "", {}},
    {"blanks", "\r\n\n \t\r\n", {}},
};

// The fixture holds no state; it ties the parameter type to the test below, which runs once for
// each entry of the table.
class vcardforms : public ::testing::TestWithParam<vcardcase> {};

TEST_P(vcardforms, givetheserowsandreports) {
  const vcardcase& c = GetParam();
  // The whole list is compared, so a call too many, one missing or two in the wrong order fails as
  // well as a wrong text.
  EXPECT_EQ(vcardcalls(c.text), c.expected);
  // An empty string means that the checks found no difference. Both lines are EXPECTs, so a case
  // that fails the first still shows whether the readers disagree.
  EXPECT_EQ(vcardproblem(c.text), "");
}

// gtest takes letters, digits and underscores in these names and wants them unique, which is why
// the case names are single words run together; a new case must keep to that.
std::string casename(const ::testing::TestParamInfo<vcardcase>& info) { return info.param.name; }

// The names come out as vcard/vcardforms.givetheserowsandreports/plain30, which a gtest filter can
// pick to run one case alone.
INSTANTIATE_TEST_SUITE_P(vcard, vcardforms, ::testing::ValuesIn(cases), casename);

TEST(vcardlines, arecountedfromthefirstlinegiven) {
  // The blank line is number 41, so the card begins at 42. Its unknown character set is not
  // noticed, since the card never ends: a notice, like a row, is given for cards that were read to
  // their END:VCARD.
  EXPECT_EQ(vcardcalls("\r\nBEGIN:VCARD\r\nN;CHARSET=X:a\r\n", 41),
            (calls{"unreadable 42 no END:VCARD"}));
  // A first line of 10 to the 12th is beyond 32 bits, so a line number that passes through a
  // 32-bit integer anywhere on its way to the report fails here. The N line is the second, hence
  // the 1 at the end.
  EXPECT_EQ(vcardcalls("BEGIN:VCARD\nN;CHARSET=X:a\nTEL:1\nEND:VCARD\n", 1000000000000),
            (calls{"noticed 1000000000001 unknown character set X", "row [] [a] [1]"}));
}

// Where the loading may split a file: at the line start of a BEGIN:VCARD
// line at or after the offset.
TEST(nextcardstart, findsthebeginlineatorafteranoffset) {
  // Two lines here are no card starts: " begin:vcard" begins with a space, which makes it a fold
  // of the N line, and "X:BEGIN:VCARD" has the words in its value. The real starts are at 5 and
  // 34, the latter in mixed case and with a space before its line end.
  const std::string text = "junk\nBEGIN:VCARD\nN:a\n begin:vcard\nbegin:VCard \r\nX:BEGIN:VCARD\n";
  // The search minds case, so it passes over the folded "begin:vcard" and finds the later line, at
  // 34.
  const std::size_t second = text.find("begin:VCard");
  struct {
    std::size_t from;
    // The text's size stands for no further card start, also when the offset is itself past the
    // end.
    std::size_t expected;
  } const table[] = {
      {0, 5},
      {4, 5},
      {5, 5},
      {6, second},
      {second - 1, second},
      {second, second},
      {second + 1, text.size()},
      {text.size(), text.size()},
      {text.size() + 5, text.size()},
  };
  for (const auto& t : table) {
    EXPECT_EQ(nextcardstart(text, t.from), t.expected) << "from " << t.from;
  }
  // The start is 0 and not 3: a byte order mark stays in the piece of the card it precedes.
  EXPECT_EQ(nextcardstart("\xEF\xBB\xBF"
                          "BEGIN:VCARD\n",
                          0),
            0U);
  // A BEGIN:VCARD line counts without a line end when the text ends there.
  EXPECT_EQ(nextcardstart("BEGIN:VCARD", 0), 0U);
  EXPECT_EQ(nextcardstart("xBEGIN:VCARD\n", 0), 13U);
  // Offset 1 is exactly where BEGIN:VCARD stands, but in the middle of a line. The answer is still
  // 13, the size of the text, so the search has to look at what precedes the offset and not only
  // at what follows it.
  EXPECT_EQ(nextcardstart("xBEGIN:VCARD\n", 1), 13U);
}

// Every way to split a few cards of each kind at their card starts, two
// and three pieces at a time, gives what reading the text whole gives.
TEST(nextcardstart, splitsintopiecesthatreadasthewhole) {
  std::string text;
  // The joined text does not read as the sum of the cases. The case nolineendatend has no line
  // end, so the next one's byte order mark falls on its END:VCARD line. That is why the pieces are
  // held to a reading of the joined text and not to the cases' expected calls.
  for (const vcardcase& c : cases) {
    text += c.text;
  }
  std::vector<std::size_t> starts;
  // Going on from at + 1 steps past the start just found; from at itself the search would give the
  // same start again and the loop would not end.
  for (std::size_t at = nextcardstart(text, 0); at < text.size();
       at = nextcardstart(text, at + 1)) {
    starts.push_back(at);
  }
  // Without starts the loops below would compare nothing and pass, so a search that finds too few
  // fails here first.
  ASSERT_GT(starts.size(), 50U);
  const calls whole = vcardcalls(text);
  // Cut at all the starts at once, which gives the smallest pieces there can be.
  EXPECT_EQ(fuzz::vcardcallsinpieces(text, starts), whole);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // The second cut moves on seven starts at a time (i + 1, i + 8, i + 15 and so on), since each
    // pair costs a reading of the whole text.
    for (std::size_t j = i + 1; j < starts.size(); j += 7) {
      // An ASSERT, so that a fault common to many pairs is shown once and not for each of them.
      ASSERT_EQ(fuzz::vcardcallsinpieces(text, {starts[i], starts[j]}), whole)
          << "split at " << starts[i] << " and " << starts[j];
    }
  }
  EXPECT_EQ(vcardproblem(text), "");
}

// Blank here includes lines of spaces, tabs or a lone CR. The line that decides must start with
// BEGIN:VCARD in any case: spaces and tabs may follow it but not precede it, and one byte order
// mark is passed over but not a second.
TEST(beginsvcards, tellsbythefirstlinethatisnotblank) {
  struct {
    const char* text;
    bool expected;
  } const table[] = {
      {"BEGIN:VCARD\r\n", true},
      {"begin:vcard \t\r\nN:a\n", true},
      {"\xEF\xBB\xBF"
       "BEGIN:VCARD\n",
       true},
      {"\n \r\n\t\nBEGIN:VCARD", true},
      {"BEGIN:VCARD", true},
      {"", false},
      {"\n\n", false},
      {"Grace Okafor 555-0171\nBEGIN:VCARD\n", false},
      {" BEGIN:VCARD\n", false},
      {"BEGIN:VCARDS\n", false},
      {"BEGIN:VCARD;x\n", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "BEGIN:VCARD\n",
       false},
  };
  for (const auto& t : table) {
    EXPECT_EQ(beginsvcards(t.text), t.expected) << t.text;
  }
}

// Big texts: read once each, in time that grows with their size (a quadratic
// reader would not end here), giving what a small one gives.
TEST(hostilevcards, amillioncardswithoutaphone) {
  // The text comes to 34 MB, a million cards of 34 bytes.
  std::string text;
  const std::string nophone = "BEGIN:VCARD\nFN:No Phone\nEND:VCARD\n";
  for (int i = 0; i < 1000000; ++i) {
    text += nophone;
  }
  // Counting in place of the recorder's own handling keeps a million strings out of calls, which
  // then shows whether anything other than withoutphone was called.
  struct counter : fuzz::vcardrecorder {
    int without = 0;
    void withoutphone() override { ++without; }
  } sink;
  readvcards(text, 1, sink);
  EXPECT_EQ(sink.without, 1000000);
  EXPECT_TRUE(sink.calls.empty());
}

TEST(hostilevcards, linesofmanymegabytes) {
  // These 8 MiB hold no colon, so the same string serves as a value after a colon and, on a line
  // of its own, as the line that breaks a card.
  const std::string big(8 << 20, 'x');
  // A photo of one line, one folded into many lines, one in 2.1's lines up
  // to a blank one, a note, a line with no colon and a phone of one line.
  std::string folded;
  // Each round adds 35 bytes: a line end, the space that makes a fold, and 32 characters. The
  // string begins with the line end, so the property's first line has nothing after its colon.
  for (int i = 0; i < 300000; ++i) {
    folded += "\r\n " + big.substr(0, 32);
  }
  // Kept apart so that its place in the text can be found below. The TEL after the broken line
  // must give no row.
  const std::string broken = card("N:Lee;Kim\r\n" + big + "\r\nTEL:5\r\n");
  const std::string text =
      card("N:Rao;Smita\r\nPHOTO;ENCODING=b:" + big + "\r\nTEL:1\r\n") +
      card("N:Small;Anne\r\nPHOTO;ENCODING=b:" + folded + "\r\nTEL:2\r\n") +
      card("N:Roy;Rene\r\nPHOTO;BASE64:" + folded.substr(0, 4 << 20) + "\r\n\r\nTEL:3\r\n") +
      card("N:Ng;Amy\r\nNOTE:" + big + "\r\nTEL:4\r\n") + broken + card("TEL:" + big + "\r\n");
  // The line number is one more than the LFs before the card. The long line is the card's fourth,
  // after BEGIN, VERSION and N, so the report names brokenline + 3.
  const auto brokenline =
      1 +
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find(broken)), '\n');
  const calls got = vcardcalls(text);
  // Six cards give one call each; the ASSERT keeps the indexing below within the list.
  ASSERT_EQ(got.size(), 6U);
  EXPECT_EQ(got[0], "row [Smita] [Rao] [1]");
  EXPECT_EQ(got[1], "row [Anne] [Small] [2]");
  EXPECT_EQ(got[2], "row [Rene] [Roy] [3]");
  EXPECT_EQ(got[3], "row [Amy] [Ng] [4]");
  EXPECT_EQ(got[4], "unreadable " + std::to_string(brokenline) + " line " +
                        std::to_string(brokenline + 3) + " has no colon");
  // The phone must come back whole, all 8 MiB of it, with both names empty since the card has
  // none.
  EXPECT_EQ(got[5], "row [] [] [" + big + "]");
}

TEST(hostilevcards, anyzerotothreebytesandtheirpieces) {
  // Every text of up to three bytes from those that mean something to the
  // reader, and each of them after a card's first lines.
  const std::string bytes = std::string("\n\r :;=\\\"Bx\t") + '\0';
  // There are 12 bytes to choose from, the NUL added on its own because a string made from a
  // literal ends at the first NUL. That makes 1 + 12 + 144 + 1728 = 1885 texts, each read after
  // three beginnings.
  std::vector<std::string> texts = {""};
  for (int length = 1; length <= 3; ++length) {
    // Gathered apart because adding to texts while the loop walks it could invalidate the loop's
    // iterators.
    std::vector<std::string> longer;
    for (const std::string& t : texts) {
      // texts keeps the shorter ones too, so only those made in the last round are lengthened;
      // otherwise the same texts would be made again.
      if (t.size() + 1 == static_cast<std::size_t>(length)) {
        for (const char b : bytes) {
          longer.push_back(t + b);
        }
      }
    }
    texts.insert(texts.end(), longer.begin(), longer.end());
  }
  for (const std::string& t : texts) {
    // The beginnings put the bytes outside a card, right after an "=" of quoted-printable, where
    // they may complete a soft break or a hex pair, and within the lines of a base64 value.
    for (const std::string& before :
         {std::string(), std::string("BEGIN:VCARD\nN;QUOTED-PRINTABLE:a="),
          std::string("BEGIN:VCARD\nPHOTO;BASE64:\nx")}) {
      const std::string text = before + t + "\nTEL:1\nEND:VCARD\n";
      // PrintToString escapes control bytes, so a failing text can be read in the output.
      ASSERT_EQ(vcardproblem(text), "") << testing::PrintToString(text);
    }
  }
}

// The inputs kept in fuzz/corpus/vcard, replayed through the fuzz target's
// checks.
TEST(vcardcorpus, givesthesameastheplainreader) {
  const std::filesystem::path directory =
      std::filesystem::path(TELQUIN_SOURCE_DIR) / "fuzz" / "corpus" / "vcard";
  int files = 0;
  // The iterator throws when the directory is missing, which gtest reports as a failure. It gives
  // files in no set order, so the message has the file's name.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Binary, so that no platform changes the line ends, which the reader's results depend on.
    std::ifstream stream(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
    EXPECT_EQ(vcardproblem(bytes), "") << entry.path().filename().string();
    ++files;
  }
  // An empty directory would otherwise pass without having checked anything.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace telquin
