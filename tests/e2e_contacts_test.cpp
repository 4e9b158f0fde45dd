// End-to-end tests of address books: the built telquin pointed at a vCard
// file of each version, a Google and an Outlook CSV export (in UTF-8,
// Windows-1252 and UTF-16), a ';'-separated CSV, each searched in the
// dialogue by first name, by surname, by a name that holds a space and by
// number, a row for every phone; malformed files reported but read; Tab,
// -w, a search by name, --live and a reload on an address book as on a list.
#include <gmock/gmock.h>

#include "e2e_harness.h"

namespace {

// A row as the dialogue prints it, its columns counted in characters (the
// names here have one column a character).
std::string shownrow(const std::string& first, const std::string& second,
                     const std::string& phone) {
  const auto padded = [](const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (const char c : text) {
      characters += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return text + std::string(width > characters ? width - characters : 0, ' ');
  };
  return padded(first, 18) + " " + padded(second, 18) + " " + padded(phone, 24) + "\n";
}

/* ---------------- The address books ---------------- */

// Every book holds the same people: Mary Jane Watkins with two phones,
// René Dupré and Olga Petrova, in that order.
const std::string maryfirst = shownrow("Mary Jane", "Watkins", "555 0101");
const std::string marysecond = shownrow("Mary Jane", "Watkins", "555 0102");

const std::string vcard21 =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Watkins;Mary;Jane;;\r\nFN:Mary Jane Watkins\r\n"
    "TEL;CELL;VOICE:555 0101\r\nTEL;HOME:555-0102\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Dupr=C3=A9;Ren=C3=A9;;;\r\n"
    "TEL;WORK:555 0301\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Petrova;Olga\r\nTEL:555 0201\r\nEND:VCARD\r\n";

const std::string vcard30 =
    "BEGIN:VCARD\nVERSION:3.0\nN:Watkins;Mary Jane;;;\nFN:Mary Jane Watkins\n"
    "item1.TEL;TYPE=CELL:555 0101\nTEL;TYPE=HOME,VOICE:555 0102\nEMAIL:mj@example.org\n"
    "END:VCARD\n"
    "begin:vcard\nversion:3.0\nn:Dupr\xC3\xA9;Ren\xC3\xA9;;;\ntel:555 0301\nend:vcard\n"
    "BEGIN:VCARD\nVERSION:3.0\nFN:Olga Petrova\nTEL:555 0201\nEND:VCARD\n";

const std::string vcard40 =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mary Jane Watkins\r\nN:Watkins;Mary;Ja\r\n ne;;\r\n"
    "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:555-0101\r\nTEL;VALUE=uri;TYPE=home:tel:555-0102\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Dupr\xC3\xA9;Ren\xC3\xA9;;;\r\nTEL:tel:555-0301\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Petrova;Olga;;;\r\nTEL:tel:555-0201\r\nEND:VCARD\r\n";

const std::string googlecsv =
    "First Name,Middle Name,Last Name,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
    "Phone 2 - Label,Phone 2 - Value\n"
    "Mary,Jane,Watkins,mj@example.org,Mobile,555 0101 ::: 555 0102,,\n"
    "Ren\xC3\xA9,,Dupr\xC3\xA9,,Work,555 0301,,\n"
    "Olga,,Petrova,,,,Mobile,555 0201\n";

// Outlook's export, in the text of a code page: quoted header, a fax left out.
std::string outlookcsv(const std::string& accentede) {
  return "\"First Name\",\"Middle Name\",\"Last Name\",\"Business Fax\",\"Business Phone\","
         "\"Home Phone\"\r\n"
         "\"Mary\",\"Jane\",\"Watkins\",\"555 9999\",\"555 0101\",\"555 0102\"\r\n"
         "\"Ren" +
         accentede + "\",\"\",\"Dupr" + accentede +
         "\",\"\",\"555 0301\",\"\"\r\n"
         "\"Olga\",\"\",\"Petrova\",\"\",\"\",\"555 0201\"\r\n";
}

// The UTF-16 of an ASCII and Latin-1 text (é is U+00E9), with its byte
// order mark, little- or big-endian.
std::string utf16of(const std::string& latin1, bool littleendian) {
  std::string bytes = littleendian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : latin1) {
    const char low = c;
    bytes += littleendian ? std::string{low, '\0'} : std::string{'\0', low};
  }
  return bytes;
}

const std::string semicoloncsv =
    "Name;Phone\n"
    "Mary Jane Watkins;555 0101\n"
    "Mary Jane Watkins;555 0102\n"
    "Ren\xC3\xA9 Dupr\xC3\xA9;555 0301\n"
    "Olga Petrova;555 0201\n";

struct bookcase {
  const char* name;
  std::string file;  // the file's name, which -f gives
  std::string bytes;
};

void PrintTo(const bookcase& c, std::ostream* os) { *os << c.name; }

const std::string outlookutf8 = outlookcsv("\xC3\xA9");
const std::string outlookwindows = outlookcsv("\xE9");

const bookcase books[] = {
    {"vcard21", "contacts.vcf", vcard21},
    {"vcard30", "contacts.vcf", vcard30},
    {"vcard40", "contacts.vcf", vcard40},
    {"googlecsv", "contacts.csv", googlecsv},
    {"outlookutf8", "contacts.csv", outlookutf8},
    {"outlookutf8bom", "contacts.csv", "\xEF\xBB\xBF" + outlookutf8},
    {"outlookwindows1252", "contacts.csv", outlookwindows},
    {"outlookutf16le", "contacts.csv", utf16of(outlookwindows, true)},
    {"excelutf16betabs", "contacts.txt",
     utf16of("First Name\tLast Name\tMobile Phone\tHome Phone\r\n"
             "Mary Jane\tWatkins\t555 0101\t555 0102\r\n"
             "Ren\xE9\tDupr\xE9\t555 0301\t\r\n"
             "Olga\tPetrova\t\t555 0201\r\n",
             false)},
    {"semicoloncsv", "contacts.csv", semicoloncsv},
};

class addressbook : public testing::TestWithParam<bookcase> {};

// One session, one search after another: first name, surname, a name with
// a space, a number, a name without its accents, everybody.
TEST_P(addressbook, issearchedasalist) {
  options how;
  how.arguments = {"-f", GetParam().file};
  how.files = {{GetParam().file, GetParam().bytes}};
  const outcome result =
      run_tool("", "olga\nwatkins\nmary j\n0102\nrene\n\n", {"x", "x", "x", "x", "x", "q"}, how);
  const std::string rene = shownrow("René", "Dupré", "555 0301");
  EXPECT_EQ(result.output,
            banner(4) + search(shownrow("Olga", "Petrova", "555 0201")) +
                search(shownrow("Watkins", "Mary Jane", "555 0101") +
                       shownrow("Watkins", "Mary Jane", "555 0102")) +
                search(maryfirst + marysecond) + search(marysecond) + search(rene) +
                search(maryfirst + marysecond + rene + shownrow("Olga", "Petrova", "555 0201")))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(e2e, addressbook, testing::ValuesIn(books),
                         [](const testing::TestParamInfo<bookcase>& param) {
                           return std::string(param.param.name);
                         });

/* ---------------- Malformed books ---------------- */

// A card left open, a card without a phone and a CSV record without one:
// each reported before the banner, and the rest read.
TEST(malformedbook, vcardsarereportedandtherestread) {
  options how;
  how.arguments = {"-f", "contacts.vcf"};
  how.files = {{"contacts.vcf",
                "BEGIN:VCARD\nVERSION:3.0\nN:Open;Card;;;\nTEL:555 0001\n"
                "BEGIN:VCARD\nVERSION:3.0\nN:Petrova;Olga;;;\nTEL:555 0201\nEND:VCARD\n"
                "BEGIN:VCARD\nVERSION:3.0\nN:Nophone;Nina;;;\nEMAIL:n@example.org\nEND:VCARD\n"}};
  const outcome result = run_tool("", "\n", {"q"}, how);
  EXPECT_THAT(result.output, testing::StartsWith("contacts.vcf line 1: card not read: ")) << result;
  EXPECT_THAT(result.output,
              testing::HasSubstr("\ncontacts.vcf: 1 card without a phone number\n\n" + banner(1) +
                                 search(shownrow("Olga", "Petrova", "555 0201"))))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

TEST(malformedbook, csvrecordsarereportedandtherestread) {
  options how;
  how.arguments = {"-f", "contacts.csv", "o"};
  how.files = {
      {"contacts.csv", "Name,Phone\nOlga Petrova,555 0201\nNina Nophone,\nOtto Open,\"555 0002\n"}};
  const outcome result = run_tool("", "", {}, how);
  EXPECT_EQ(result.output, shownrow("Olga", "Petrova", "555 0201")) << result;
  EXPECT_THAT(result.errors, testing::HasSubstr("telquin: contacts.csv line 4: record not read: "))
      << result;
  EXPECT_THAT(result.errors,
              testing::HasSubstr("telquin: contacts.csv: 1 record without a phone number\n"))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// A header that names no phone is no address book: the file is read as a
// list of three words a line, and reported as one.
TEST(malformedbook, aheaderwithoutaphoneisalist) {
  options how;
  how.arguments = {"-f", "contacts.csv", "olga"};
  how.files = {{"contacts.csv", "Name,Email\nOlga Petrova 555.0201\n"}};
  const outcome result = run_tool("", "", {}, how);
  EXPECT_EQ(result.output, shownrow("Olga", "Petrova", "555.0201")) << result;
  EXPECT_THAT(result.errors, testing::HasSubstr("contacts.csv line 1: expected first name"))
      << result;
}

/* ---------------- The other ways to search ---------------- */

// A search by name on the command line, -w by a later word, the number
// search: as on a list.
struct commandcase {
  const char* name;
  std::vector<std::string> arguments;
  std::string output;
};

void PrintTo(const commandcase& c, std::ostream* os) { *os << c.name; }

const commandcase commands[] = {
    {"byname", {"mary", "jane"}, maryfirst + marysecond},
    {"laterword", {"-w", "jane"}, maryfirst + marysecond},
    {"laterwordnotwithout", {"jane"}, ""},
    {"bynumber", {"0301"}, shownrow("René", "Dupré", "555 0301")},
    {"numberwithpunctuation", {"555-0201"}, shownrow("Olga", "Petrova", "555 0201")},
};

class bookcommand : public testing::TestWithParam<commandcase> {};

TEST_P(bookcommand, findsasonalist) {
  options how;
  how.arguments = {"-f", "contacts.vcf"};
  for (const std::string& argument : GetParam().arguments) {
    how.arguments.push_back(argument);
  }
  how.files = {{"contacts.vcf", vcard30}};
  const outcome result = run_tool("", "", {}, how);
  EXPECT_EQ(result.output, GetParam().output) << result;
  EXPECT_EQ(describe(result.status), GetParam().output.empty() ? "exit 1" : "exit 0") << result;
  EXPECT_EQ(result.errors, "") << result;
}

INSTANTIATE_TEST_SUITE_P(e2e, bookcommand, testing::ValuesIn(commands),
                         [](const testing::TestParamInfo<commandcase>& param) {
                           return std::string(param.param.name);
                         });

options atterminal(const std::string& file, const std::string& bytes) {
  options how;
  how.in = inputkind::terminal;
  how.out = outputkind::terminal;
  how.environment = editorenvironment;
  how.arguments = {"-f", file};
  how.files = {{file, bytes}};
  return how;
}

// Tab completes a name with a space as it completes a list's.
TEST(bookkeys, tabcompletesanamewithaspace) {
  session run(atterminal("contacts.vcf", vcard30));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("mar\t");
  EXPECT_TRUE(run.waitforlines(searchprompt + "Mary Jane Watkins")) << run.shown();
  run.typeline("\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_THAT(result.screen, testing::HasSubstr(onscreen(maryfirst + marysecond))) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// The file changes between two searches: the second finds the new card.
TEST(bookkeys, achangedbookisreadagain) {
  session run(atterminal("contacts.vcf", vcard30));
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("sam\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.writefile("contacts.vcf",
                vcard30 + "BEGIN:VCARD\nVERSION:3.0\nN:Newton;Sam;;;\nTEL:555 0104\nEND:VCARD\n");
  run.type("x");
  ASSERT_TRUE(run.waitfortext(searchprompt)) << run.finish();
  run.typeline("sam\r");
  ASSERT_TRUE(run.waitforkey()) << run.finish();
  run.type("q");
  const outcome result = run.finish();
  EXPECT_THAT(result.screen, testing::HasSubstr(onscreen(shownrow("Sam", "Newton", "555 0104"))))
      << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

// The finder on a vCard file: a name with a space typed, Enter writes the
// second row.
TEST(bookfinder, findsandpicks) {
  options how;
  how.in = inputkind::terminal;
  how.out = outputkind::pipe;
  how.environment = editorenvironment;
  how.arguments = {"--live", "-f", "contacts.vcf"};
  how.files = {{"contacts.vcf", vcard40}};
  session run(how);
  const auto shows = [&run](const char* text) {
    return run.waituntil([&] { return run.screensofar().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("4 of 4 people")) << run.finish();
  run.typeline("mary j");
  ASSERT_TRUE(shows("2 of 4 people")) << run.finish();
  run.typeline("\x1b[B\r");
  const outcome result = run.finish();
  EXPECT_EQ(result.output, marysecond) << result;
  EXPECT_EQ(describe(result.status), "exit 0") << result;
}

}  // namespace
