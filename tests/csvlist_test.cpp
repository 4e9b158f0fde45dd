// The CSV reader: which first lines are headers and what their columns
// hold; the rows, the records without a phone and the unreadable ones that
// the records of Google's, Outlook's and plain exports make on a recording
// sink; reading in pieces at the borders against reading whole; the plain
// reader of the test support against the fast one on random files; and the
// replay of the CSV fuzz corpus.
#include "csvlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "csvtarget.h"
#include "plaincsv.h"
#include "randomstream.h"

namespace telquin {
namespace {

using testing::recordingsink;

// The roles of a header as one letter a column: - none, f first, m middle,
// l last, n whole name, o organisation, p phone, g Google's phones.
std::string rolesof(const csvcolumns& columns) {
  std::string letters;
  for (const csvrole role : columns.roles) {
    // The letter is picked by the role's integer value, so 0 gives '-' and 1 gives 'f'. The string
    // must keep the order in which csvrole declares its roles, and a role added there needs its
    // letter at the same place here.
    letters += "-fmlnopg"[static_cast<int>(role)];
  }
  return letters;
}

/* ---------------- Headers ---------------- */

struct headercase {
  const char* name;
  std::string line;
  // Whether csvheader may take a tab as the separator; the same tabbed line is usable with true
  // and not with false.
  bool tabsallowed;
  char separator;  // '\0': no usable header
  std::string roles;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside headercase; a
// failing case then shows by its name.
void PrintTo(const headercase& c, std::ostream* os) { *os << c.name; }

class header : public ::testing::TestWithParam<headercase> {};

TEST_P(header, findstheseparatorandthecolumns) {
  const headercase& c = GetParam();
  // The record after the header gives the line its end: "name,phone\r" becomes a line ending in CR
  // LF. For the case "sep=;" alone, it is this record that stands where the hinted header should
  // be, and it names no columns.
  const csvcolumns columns = csvheader(c.line + "\nGrace,,Okafor,555 0101\n", c.tabsallowed);
  EXPECT_EQ(columns.usable(), c.separator != '\0');
  // Without a usable header the '\0' and the empty roles of a case are only marks, so they are not
  // compared.
  if (c.separator != '\0') {
    EXPECT_EQ(columns.separator, c.separator);
    EXPECT_EQ(rolesof(columns), c.roles);
  }
}

// The roles end at the last column that is read: "name\tphone\te-mail address" gives "np", not
// "np-", and Telex after the last phone leaves no letter. A column in between keeps its '-', since
// the place in the string is the column's number. In the case morecolumnswins, ';' reads three
// columns (name, phone, mobile phone) and ',' only two, so ';' wins; in tiegoestocomma both read
// two and ',' is taken. A name column is read once, while repeated phone columns all count.
const headercase headercases[] = {
    {"google",
     "First Name,Middle Name,Last Name,Phonetic First Name,Nickname,Organization Name,"
     "Organization Title,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,"
     "Phone 1 - Value,Phone 2 - Label,Phone 2 - Value",
     false, ',', "fml--o-----g-g"},
    {"oldgoogle",
     "Name,Given Name,Additional Name,Family Name,Yomi Name,Organization 1 - Type,"
     "Organization 1 - Name,Phone 1 - Type,Phone 1 - Value,Phone 12 - Value",
     false, ',', "nfml--o-gg"},
    {"outlookquoted",
     "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\","
     "\"Company\",\"Business Fax\",\"Business Phone\",\"Home Fax\","
     "\"Mobile Phone\",\"Assistant's Phone\",\"TTY/TDD Phone\",\"Telex\"",
     false, ',', "-fml-o-p-ppp"},
    {"outlookphones",
     "First Name,Business Phone 2,Callback,Car Phone,Company Main Phone,"
     "Home Phone,Home Phone 2,ISDN,Other Phone,Pager,Primary Phone,Radio Phone",
     false, ',', "fppppppppppp"},
    {"plainanycase", "NAME,Phone", false, ',', "np"},
    {"spacesaround", "  name  ,\tphone ", false, ',', "np"},
    {"semicolons", "First Name;Last Name;Mobile Phone", false, ';', "flp"},
    {"byteordermark", "\xEF\xBB\xBFname,phone", false, ',', "np"},
    {"crlf", "name,phone\r", false, ',', "np"},
    {"tabswhereallowed", "name\tphone\te-mail address", true, '\t', "np"},
    {"tabsnotallowed", "name\tphone\te-mail address", false, '\0', ""},
    {"threewordsnever", "name phone number", true, '\0', ""},
    {"threetabbedwordsnever", "name\tphone\tmobile", true, '\0', ""},
    {"nophonecolumn", "First Name,Last Name,E-mail 1 - Value", false, '\0', ""},
    {"faxesarenophones", "First Name,Business Fax,Home Fax,Other Fax", false, '\0', ""},
    {"nonamecolumn", "Phone 1 - Value,E-mail", false, '\0', ""},
    {"onecolumn", "name", false, '\0', ""},
    {"otherlanguage", "Vorname,Nachname,Telefon", false, '\0', ""},
    {"notquitegoogle", "name,Phone X - Value,Phone 1 - Label,Phone - Value,Phone 1 -Value", false,
     '\0', ""},
    {"separatorinsidequotes", "\"Name, as shown\",name,phone", false, ',', "-np"},
    {"quotesneverend", "name,phone,\"notes", false, '\0', ""},
    {"doubledquotesinaname", "\"first \"\"name\"\"\",name,phone", false, ',', "-np"},
    // The separator that makes the header usable wins over one that merely
    // appears, and of two usable ones the one reading more columns.
    {"commainasemicolonheader", "name;phone;notes, comments", false, ';', "np"},
    {"semicoloninacommaheader", "name,phone,a;b", false, ',', "np"},
    {"morecolumnswins", "name;phone;mobile phone;x,name,phone", false, ';', "npp"},
    {"tiegoestocomma", "name;phone;x,name,phone", false, ',', "-np"},
    // A spreadsheet's first line "sep=;" names the separator of the header
    // on the line after it.
    {"separatorhint", "sep=;\r\nFirst Name;Last Name;Mobile Phone", false, ';', "flp"},
    {"separatorhintanycase", "\xEF\xBB\xBFSEP=,\nname,phone", false, ',', "np"},
    {"separatorhintwins", "sep=;\nname;phone;x,name,phone", false, ';', "np"},
    {"separatorhintnotinheader", "sep=;\nname,phone", false, '\0', ""},
    {"separatorhintalone", "sep=;", false, '\0', ""},
    {"laterduplicatenamesnotread", "name,last name,Name,Last Name,phone,phone", false, ',',
     "nl--pp"},
};

// GoogleTest builds the test's name from this, so a case's name must be unique in the table and
// hold letters, digits or underscores only.
std::string headername(const ::testing::TestParamInfo<headercase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(csv, header, ::testing::ValuesIn(headercases), headername);

// The offset counts bytes from the very start of the text, whatever stands before the header: 10
// letters and CR LF make 12, a mark of 3 bytes with 10 and LF makes 14, and a hint line of 7 with
// a header of 12 makes 19. A header without a line end puts the offset at the text's end, here 10,
// so no records follow.
TEST(csvheader, recordsbeginafterthefirstlineend) {
  EXPECT_EQ(csvheader("name,phone\r\nGrace,555\n", false).recordsat, 12u);
  EXPECT_EQ(csvheader("\xEF\xBB\xBFname,phone\nGrace,555\n", false).recordsat, 14u);
  EXPECT_EQ(csvheader("name,phone", false).recordsat, 10u);
  EXPECT_EQ(csvheader("sep=,\r\nname,phone\r\nGrace,555\n", false).recordsat, 19u);
}

// The words are those between spaces: the comma leaves the second line with two, and the space
// inside the phone number gives the third line four.
TEST(csvheader, athreewordlineissaidtobeone) {
  EXPECT_TRUE(csvheader("Grace Okafor 555-0101\n", false).threewords);
  EXPECT_FALSE(csvheader("Grace Okafor,555-0101\n", false).threewords);
  EXPECT_FALSE(csvheader("Grace Okafor 555 0101\n", false).threewords);
}

/* ---------------- Records ---------------- */

struct recordcase {
  const char* name;
  std::string header;
  std::string records;  // read from line 2 on
  // The sink's calls in order, one string each: "row first|surname|phone", "withoutphone", or
  // "unreadable" with the line number and the reason. A record of several phones makes a row for
  // each, and one with nothing in it makes no call.
  std::vector<std::string> calls;
};

void PrintTo(const recordcase& c, std::ostream* os) { *os << c.name; }

class records : public ::testing::TestWithParam<recordcase> {};

TEST_P(records, makethesecallsonthesink) {
  const recordcase& c = GetParam();
  // Tabs are allowed for every case, as the one with a tabbed header needs them and the others
  // hold a separator of their own.
  const csvcolumns columns = csvheader(c.header, true);
  // Stops the case here, since without columns the calls below would say nothing about the
  // records.
  ASSERT_TRUE(columns.usable());
  recordingsink sink;
  readcsv(c.records, 2, columns, sink);
  EXPECT_EQ(sink.calls, c.calls);
}

const std::string google =
    "First Name,Middle Name,Last Name,Organization Name,Phone 1 - Label,Phone 1 - Value,"
    "Phone 2 - Label,Phone 2 - Value";
// A whole name stands beside its parts, so the cases can tell which is used: the parts where they
// are filled, and the whole name, split at its last space, where it is alone.
const std::string oldgoogle =
    "Name,Given Name,Additional Name,Family Name,Organization 1 - Name,Phone 1 - Value";
// The fax column lies before the phones, so a number in it shows whether a fax is passed over: 555
// 0190 in the cases below makes no row.
const std::string outlook =
    "\"First Name\",\"Middle Name\",\"Last Name\",\"Company\",\"Business Fax\","
    "\"Business Phone\",\"Mobile Phone\"";

const recordcase recordcases[] = {
    {"googleeveryphoneinorder",
     google,
     "Grace,,Okafor,,Mobile,+1 555 0101 ::: +1 555 0102,Work,555 0103\n",
     {"row Grace|Okafor|+1 555 0101", "row Grace|Okafor|+1 555 0102", "row Grace|Okafor|555 0103"}},
    {"googlevaluepartsemptyortrimmed",
     google,
     "Grace,,Okafor,,, :::  555 0101 ::: ,,\n",
     {"row Grace|Okafor|555 0101"}},
    {"middlenamejoined",
     google,
     "Mary,Jane,Smith,,,555 0142,,\n",
     {"row Mary Jane|Smith|555 0142"}},
    {"middlenamealone", google, ",Jane,Smith,,,555 0142,,\n", {"row Jane|Smith|555 0142"}},
    {"organisationwithoutaname",
     google,
     ",,,Acme Plumbing,,555 0199,,\n",
     {"row |Acme Plumbing|555 0199"}},
    {"organisationnotwithaname",
     google,
     ",,Smith,Acme Plumbing,,555 0199,,\n",
     {"row |Smith|555 0199"}},
    {"nophone", google, "Grace,,Okafor,,Mobile,,Work,\n", {"withoutphone"}},
    {"organisationbutnophone", google, ",,,Acme,,   ,,\n", {"withoutphone"}},
    {"nothingatall", google, ",,,,,,,\n , ,\n", {}},
    {"phonewithoutanyname", google, ",,,,,555 0100,,\n", {"row ||555 0100"}},
    {"oldgoogleprefersthegivenandfamilynames",
     oldgoogle,
     "Ana María López,Ana,María,López,,555 0107\n",
     {"row Ana María|López|555 0107"}},
    {"oldgooglewholenamealone",
     oldgoogle,
     "Ana María López,,,,,555 0107\n",
     {"row Ana María|López|555 0107"}},
    {"plainonewordisasurname", "name,phone", "Cher,555 0110\n", {"row |Cher|555 0110"}},
    {"plainsurnamebeforeacomma",
     "name;phone",
     "Okafor, Grace;555 0112\nde la Cruz ,Ana María;555 0113\nLee,;555 0114\n, Bo;555 0115\n",
     {"row Grace|Okafor|555 0112", "row Ana María|de la Cruz|555 0113", "row |Lee|555 0114",
      "row Bo||555 0115"}},
    {"plainwholenamespaces",
     "name,phone",
     "  Jean  Luc\tPicard ,555 0111\n",
     {"row Jean  Luc|Picard|555 0111"}},
    {"outlookquotedcrlf",
     outlook,
     "\"Grace\",\"\",\"Okafor\",\"\",\"555 0190\",\"555 0100\",\"555 0101\"\r\n"
     "\"Bob\",\"\",\"Lee\",\"\",\"\",\"\",\"555 0102\"\r\n",
     {"row Grace|Okafor|555 0100", "row Grace|Okafor|555 0101", "row Bob|Lee|555 0102"}},
    {"outlookcompany", outlook, ",,,\"Acme, Inc.\",,555 0120,\n", {"row |Acme, Inc.|555 0120"}},
    {"semicolons",
     "First Name;Last Name;Mobile Phone",
     "René;Dupré;+33 1 55 55 01 01\n\"Anne; Marie\";Roy;555\n",
     {"row René|Dupré|+33 1 55 55 01 01", "row Anne; Marie|Roy|555"}},
    {"tabs",
     "name\tphone\te-mail address",
     "Zoë Ng\t555 0130\tz@example.org\n",
     {"row Zoë|Ng|555 0130"}},
    {"doubledquotes",
     "First Name,Last Name,Phone",
     "\"Robert \"\"Bob\"\"\",Smith,555\n",
     {"row Robert \"Bob\"|Smith|555"}},
    {"onlydoubledquotes",
     "First Name,Last Name,Phone",
     "\"\"\"\"\"\",Smith,555\n",
     {"row \"\"|Smith|555"}},
    {"lineendsinquotesbecomespaces",
     "First Name,Last Name,Phone",
     "\"Mary\nJane\",\"Smith\r\nJones\",555\n",
     {"row Mary Jane|Smith Jones|555"}},
    {"quotedandplainstretches",
     "First Name,Last Name,Phone",
     "\"Ma\"ry,Sm\"it\"h,\"555\" 01\n",
     {"row Mary|Smith|555 01"}},
    {"separatorinaquotedstretch",
     "First Name,Last Name,Phone",
     "Ann,Lee\", Jr.\",555\n",
     {"row Ann|Lee, Jr.|555"}},
    {"missingfieldsempty",
     "First Name,Last Name,Phone",
     "Grace\nBob,Lee\nAnn,Roy,556",
     {"withoutphone", "withoutphone", "row Ann|Roy|556"}},
    {"extrafieldsignored",
     "First Name,Last Name,Phone",
     "Ann,Roy,556,x,\"y\nz\",w\nBo,Li,557\n",
     {"row Ann|Roy|556", "row Bo|Li|557"}},
    {"blanklinesskipped",
     "First Name,Last Name,Phone",
     "\n\r\nAnn,Roy,556\n\n\nBo,Li,557\n\n",
     {"row Ann|Roy|556", "row Bo|Li|557"}},
    {"crbeforethelineendnotkept",
     "First Name,Last Name,Phone",
     "Ann,Roy,556\r\nCy,Wu,\"55\"8\r\nBo,Li,\"557\"\r",
     {"row Ann|Roy|556", "row Cy|Wu|558", "row Bo|Li|557"}},
    {"crinsidequoteskept",
     "First Name,Last Name,Phone",
     "Ann,Roy,\"556\r\"\n",
     {"row Ann|Roy|556\r"}},
    {"phonesincolumnorder",
     "Mobile Phone,name,Phone 1 - Value,Home Phone",
     "1 ::: 2,Ann Roy,3 ::: 4,5\n",
     {"row Ann|Roy|1 ::: 2", "row Ann|Roy|3", "row Ann|Roy|4", "row Ann|Roy|5"}},
    {"unterminatedquotelosesonlyitsline",
     "First Name,Last Name,Phone",
     "Ann,Roy,556\n\n\"Mary\nJane\",Smith,557\nBob,\"Lee,558\nCy,Wu,559\n\nDee,\"\"Al\"\",560",
     {"row Ann|Roy|556", "row Mary Jane|Smith|557", "unreadable 6 a quoted field that never ends",
      "row Cy|Wu|559", "row Dee|Al|560"}},
    {"unterminatedpastthecolumnsread",
     "First Name,Phone",
     "Ann,556,\"x\nBo,557\n",
     {"unreadable 2 a quoted field that never ends", "row Bo||557"}},
    {"unterminatedonthelastline",
     "First Name,Phone",
     "Ann,556\nBo,\"557",
     {"row Ann||556", "unreadable 3 a quoted field that never ends"}},
    {"quotedlinesarecounted",
     "First Name,Phone,Notes",
     "Ann,556,\"a\nb\nc\"\nBo,557,\"\"\"\n\"\n\"Cy",
     {"row Ann||556", "row Bo||557", "unreadable 7 a quoted field that never ends"}},
};

std::string recordname(const ::testing::TestParamInfo<recordcase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(csv, records, ::testing::ValuesIn(recordcases), recordname);

// Columns made by hand may part fields by any byte, NUL among them; the
// text's end must still end the last field there.
TEST(readcsv, anyseparatorbyte) {
  csvcolumns columns;
  // The separator is left at its initial value; the row expected below needs that to be the NUL
  // between name and phone.
  columns.roles = {csvrole::fullname, csvrole::phone};
  // The literal is in two parts because an octal escape takes up to three digits: written
  // together, "\0556" would be the byte \055 and a 6 instead of a NUL and 556.
  const char bytes[] =
      "Ann Roy\0"
      "556\nBo";
  recordingsink sink;
  // The length is given so that the text does not stop at the inner NUL, and the 1 taken off
  // leaves out the literal's own closing NUL.
  readcsv(std::string(bytes, sizeof bytes - 1), 2, columns, sink);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"row Ann|Roy|556", "withoutphone"}));
}

/* ---------------- Pieces ---------------- */

// Reads text in the pieces that csvborders gives for pieces, each with its
// own first line, and checks the borders on the way.
std::vector<std::string> readinpieces(const std::string& text, const csvcolumns& columns,
                                      int pieces, std::size_t* count) {
  const std::vector<std::size_t> borders = csvborders(text, pieces);
  EXPECT_FALSE(borders.empty());
  EXPECT_EQ(borders.front(), 0u);
  // One sink takes the calls of all pieces in turn, so they can be compared directly with those of
  // a whole reading.
  recordingsink sink;
  std::int64_t line = 2;
  for (std::size_t i = 0; i < borders.size(); ++i) {
    // A piece reaches to the next border and the last one to the text's end, so no byte is skipped
    // or read twice.
    const std::size_t to = i + 1 < borders.size() ? borders[i + 1] : text.size();
    if (i > 0) {
      EXPECT_LT(borders[i - 1], borders[i]);
      EXPECT_EQ(text[borders[i] - 1], '\n');
      // An even number of quotes before a border means that no quoted field is open there; a
      // doubled quote adds two and changes nothing.
      EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(borders[i]), '"') % 2, 0);
    }
    const std::string piece = text.substr(borders[i], to - borders[i]);
    readcsv(piece, line, columns, sink);
    // Line ends inside quoted fields are counted too, as the reader counts them; otherwise an
    // unreadable record in a later piece would carry another line number than in the whole
    // reading.
    line += std::count(piece.begin(), piece.end(), '\n');
  }
  *count = borders.size();
  return sink.calls;
}

// Repeats five kinds of records in turn: several phones, quotes around line ends and separators,
// blank lines, no phone, and a phone over three lines. Every kind closes its quotes, so a border
// may follow any of them.
std::string sample(int records) {
  const std::string kinds[] = {
      "Grace,,Okafor,,Mobile,+1 555 0101 ::: +1 555 0102,Work,555 0103\n",
      "\"Mary\nJane\",,\"Smith, \"\"Jr\"\"\",,,555 0142,,\r\n",
      "\n\n",
      ",,,Acme,,,,\n",
      ",,Lee,,,\"5\n5\n5\",,\"\n\"\n",
  };
  std::string text;
  for (int i = 0; i < records; ++i) {
    text += kinds[static_cast<std::size_t>(i) % std::size(kinds)];
  }
  return text;
}

TEST(csvborders, piecesreadasthewhole) {
  const csvcolumns columns = csvheader(google, false);
  // The second text ends with a quote that is never closed, and the third with a record that has
  // neither a line end nor a phone.
  for (const std::string& text :
       {sample(1000), sample(997) + "\"Ann,,Roy,,,556\nBo,,Li,,,557\n", sample(400) + "Ann"}) {
    recordingsink whole;
    readcsv(text, 2, columns, whole);
    for (const int pieces : {1, 2, 3, 7, 64}) {
      std::size_t count = 0;
      EXPECT_EQ(readinpieces(text, columns, pieces, &count), whole.calls) << pieces << " pieces";
      // The texts are long enough for every piece asked for. Without this check, a csvborders that
      // always gave one piece would pass the comparison above.
      EXPECT_EQ(count, static_cast<std::size_t>(pieces)) << "too few borders for " << pieces;
    }
  }
}

TEST(csvborders, noborderinsidequotes) {
  // A quoted field of many lines over every place a border could be sought.
  const std::string text = "Ann,,Roy,,,556\n\"" + std::string(100, '\n') + "\",,Li,,,557\nBo\n";
  // The text has 131 bytes and its quoted line ends fill bytes 16 to 115. The eighths of the text,
  // from 16 to 114, all fall among them, so the only border after the start is the one behind the
  // quoted record, at 128.
  const std::vector<std::size_t> borders = csvborders(text, 8);
  // Has to hold before borders[1] is read.
  ASSERT_EQ(borders.size(), 2u);
  EXPECT_EQ(text.substr(borders[1]), "Bo\n");
}

TEST(csvborders, nobordersafteraquotethatneverends) {
  const std::string text = "Ann,556\n\"" + std::string(1000, '\n');
  EXPECT_EQ(csvborders(text, 4), std::vector<std::size_t>{0});
  // Even an empty text has the border 0, so a caller always gets at least one piece. In the next
  // line every line end could carry a border, but one piece needs none.
  EXPECT_EQ(csvborders("", 4), std::vector<std::size_t>{0});
  EXPECT_EQ(csvborders("\n\n\n\n", 1), std::vector<std::size_t>{0});
}

/* ---------------- The plain reader ---------------- */

// Random files of the bytes that matter, read by the fast reader, whole and
// in pieces, and by the plain one: the fuzz target's body, here on a few
// thousand seeded inputs so that a plain build checks it too.
TEST(csvlist, readsrandomfilesastheplainreader) {
  // The quote stands twice, to be drawn twice as often as any other byte: open, closed and doubled
  // quotes are where the two readers could most easily differ.
  const char bytes[] = {',', ';', '\t', '"', '"', '\n', '\r', ' ', ':', 'a', 'b', '5'};
  // The empty header leaves the first line to the random bytes, so that unusable headers and
  // chance ones come up as well.
  const std::string headers[] = {"name,phone\n", "First Name;Phone 1 - Value;Middle Name\n",
                                 "\"Last Name\"\t\"Mobile Phone\"\tName\n", "sep=;\r\nname;phone\n",
                                 ""};
  randomstream random(27);
  for (int round = 0; round < 4000; ++round) {
    std::string input(1, static_cast<char>(random.below(256)));
    input += headers[random.below(std::size(headers))];
    const std::size_t length = random.below(120);
    for (std::size_t i = 0; i < length; ++i) {
      input += bytes[random.below(std::size(bytes))];
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    // The target returns an empty text when the readers agree. The first difference ends the test,
    // and the input is printed with its control bytes escaped, ready to be made into a case.
    ASSERT_EQ(fuzz::csvtarget(data, input.size()), "") << ::testing::PrintToString(input);
  }
}

TEST(csvlist, fuzzcorpus) {
  const std::filesystem::path directory =
      std::filesystem::path(TELQUIN_SOURCE_DIR) / "fuzz" / "corpus" / "csv";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Binary mode keeps CR LF as it is in the file on every platform, and the line ends are part
    // of what is tested.
    std::ifstream stream(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(fuzz::csvtarget(data, bytes.size()), "") << entry.path().filename().string();
    ++files;
  }
  // An empty directory would otherwise pass with nothing read.
  EXPECT_GT(files, 0);
}

/* ---------------- Hostile files ---------------- */

TEST(csvlist, hostilefilesendinlineartime) {
  const csvcolumns columns = csvheader(google, false);
  recordingsink sink;
  readcsv("Ann,,Roy,,,556\n\"" + std::string(20'000'000, 'x'), 2, columns, sink);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"row Ann|Roy|556",
                                                  "unreadable 3 a quoted field that never ends"}));

  sink.calls.clear();
  // The first line is eight million empty fields, far past the columns read, and makes no call.
  // The name after it reaches the sink whole, since readcsv sets no limit on a field's length.
  readcsv(std::string(8'000'000, ',') + "\n" + std::string(8'000'000, 'x') + ",,Lee,,,557\n", 2,
          columns, sink);
  EXPECT_EQ(sink.calls,
            (std::vector<std::string>{"row " + std::string(8'000'000, 'x') + "|Lee|557"}));

  std::string withoutphones;
  for (int i = 0; i < 300'000; ++i) {
    withoutphones += "Grace,,Okafor,,Mobile,,,\n";
  }
  sink.calls.clear();
  readcsv(withoutphones, 2, columns, sink);
  // Each record makes one withoutphone call, so the count shows that none was lost or joined to
  // its neighbour.
  EXPECT_EQ(sink.calls.size(), 300'000u);
  EXPECT_EQ(csvborders(withoutphones, 16).size(), 16u);
}

}  // namespace
}  // namespace telquin
