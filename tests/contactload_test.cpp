// The loading of address books: the rows a reader hands on, stored in the
// tables as a list's words are (cut, kept apart, '_' and '-' as spaces, the
// initials), the same tables and reports on one worker and on three, and the
// reports' texts; then whole files through loadlist: vCards, CSV files of
// every separator and encoding, the majority rule, and a plain list that
// stays one.
#include "contactload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bounds.h"
#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "phonetables.h"

namespace {

using telquin::testing::capture;

// What tables hold, as a search sees them, and what the load reported.
struct tableview {
  std::vector<std::array<std::string, 3>> rows;
  std::string initials;
  std::string report;
  bool slotsended = true;  // every slot NUL-terminated within its 40 bytes
  bool operator==(const tableview& other) const {
    return rows == other.rows && initials == other.initials && report == other.report &&
           slotsended == other.slotsended;
  }
};

tableview viewof(const telquin::phonetables& tables, std::string report) {
  tableview view;
  view.report = std::move(report);
  for (int record = 0; record < tables.filled(); ++record) {
    std::array<std::string, 3> row;
    const char* const fields[3] = {tables.firstname(), tables.surname(), tables.phone()};
    for (int field = 0; field < 3; ++field) {
      const char* const slot = fields[field] + telquin::phonetables::slotat(record);
      const bool kept = slot[telquin::wordlimit] == telquin::phonetables::longmark;
      if ((slot[telquin::wordlimit] != '\0' && !kept) ||
          (kept && std::memchr(slot, '\0', telquin::wordlimit) == nullptr)) {
        view.slotsended = false;
      }
      row[static_cast<std::size_t>(field)] = tables.word(slot);
    }
    view.rows.push_back(row);
    for (std::size_t side = 0; side < 2; ++side) {
      view.initials.append(tables.initials() + telquin::phonetables::initialsat(record, side), 2);
    }
  }
  return view;
}

std::vector<std::array<std::string, 3>> rowsof(const tableview& view) { return view.rows; }

// A reader of a small made-up form, so that the loading is tested apart from
// the real readers: a line "first|surname|phone" is a row, "!why" a record
// that cannot be read, "?what" a problem noticed, "-" a record without a
// phone; the stretches begin at line starts.
telquin::contactreader linereader() {
  telquin::contactreader reader;
  reader.unit = "record";
  reader.borders = [](std::string_view text, int pieces) {
    std::vector<std::size_t> starts;
    for (int piece = 1; piece < pieces; ++piece) {
      const std::size_t lf = text.find(
          '\n', text.size() * static_cast<std::size_t>(piece) / static_cast<std::size_t>(pieces));
      if (lf != std::string_view::npos) {
        starts.push_back(lf + 1);
      }
    }
    return starts;
  };
  reader.read = [](std::string_view text, std::int64_t line, telquin::contactsink& sink) {
    for (std::size_t at = 0; at < text.size(); ++line) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string_view record = text.substr(at, end - at);
      at = end + 1;
      if (record.empty()) {
        continue;
      }
      if (record[0] == '!') {
        sink.unreadable(line, record.substr(1));
      } else if (record[0] == '?') {
        sink.noticed(line, record.substr(1));
      } else if (record == "-") {
        sink.withoutphone();
      } else {
        const std::size_t bar = record.find('|');
        const std::size_t second = record.find('|', bar + 1);
        sink.row(record.substr(0, bar), record.substr(bar + 1, second - bar - 1),
                 record.substr(second + 1));
      }
    }
  };
  return reader;
}

tableview loadtext(const std::string& text, int workers,
                   telquin::voice speaker = telquin::voice::dialogue) {
  telquin::contacttext book;
  book.text = text;
  capture out;
  const auto tables =
      telquin::loadcontacts(book, linereader(), workers, "book.csv", out.stream, speaker);
  EXPECT_NE(tables, nullptr);
  return tables ? viewof(*tables, out.text()) : tableview{};
}

TEST(contactrows, fieldsarestoredasalistsword) {
  const tableview view = loadtext(
      "Mary Jane|Doe_Smith|555-0101\n"
      "|Acme Ltd|+1 (555) 0102\n"
      "Zoë|Ñúñez-Díaz|555 0103\n",
      1);
  EXPECT_THAT(rowsof(view), ::testing::ElementsAre(
                                std::array<std::string, 3>{"Mary Jane", "Doe Smith", "555 0101"},
                                std::array<std::string, 3>{"", "Acme Ltd", "+1 (555) 0102"},
                                std::array<std::string, 3>{"Zoë", "Ñúñez Díaz", "555 0103"}));
  EXPECT_TRUE(view.slotsended);
  EXPECT_EQ(view.report, "");
}

// The fields over 39 characters, each as a list cuts its words: ASCII in
// the slot, UTF-8 of more bytes than the slot holds kept apart whole, and
// bytes that are not UTF-8 cut at 39 bytes.
TEST(contactrows, longfieldsarecutandreported) {
  const std::string ascii(45, 'a');
  const std::string accented = [] {
    std::string text;
    for (int i = 0; i < 41; ++i) {
      text += "é";
    }
    return text;
  }();
  const std::string notutf8 = std::string(44, 'b') + "\xFF";
  const std::string exact(39, 'c');
  const tableview view = loadtext("Ann|" + ascii + "|1\n" + accented + "|Bo|2\n" + "Cy|Dee|" +
                                      notutf8 + "\n" + exact + "|" + exact + "|" + exact + "\n",
                                  1);
  ASSERT_EQ(view.rows.size(), 4u);
  EXPECT_EQ(view.rows[0][1], ascii.substr(0, 39));
  EXPECT_EQ(view.rows[1][0], accented.substr(0, 78));  // 39 characters of two bytes
  EXPECT_EQ(view.rows[2][2], notutf8.substr(0, 39));
  EXPECT_EQ(view.rows[3][0], exact);
  EXPECT_TRUE(view.slotsended);
  EXPECT_EQ(
      view.report,
      "book.csv: the surname of Ann aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa is longer than 39 "
      "characters, cut to its first 39\n"
      "book.csv: the first name of " +
          accented.substr(0, 78) +
          " Bo is longer than 39 characters, cut to its first 39\n"
          "book.csv: the phone number of Cy Dee is longer than 39 bytes, cut to its first "
          "39\n\n");
}

// Every phone of a person repeats a long name: it is reported once.
TEST(contactrows, acutrepeatedbythesamepersonisreportedonce) {
  const std::string longname(50, 'x');
  const tableview view =
      loadtext("A|" + longname + "|1\nA|" + longname + "|2\nB|" + longname + "|3\n", 1);
  EXPECT_EQ(view.rows.size(), 3u);
  EXPECT_THAT(view.report, ::testing::StartsWith("book.csv: the surname of A x"));
  EXPECT_EQ(std::count(view.report.begin(), view.report.end(), '\n'), 3);  // A, B, blank
}

using contactfiles = telquin::testing::listdirectory;

// The initials of a row are those of the same names in a list, folded for
// names beyond ASCII and by bytes for ASCII.
TEST_F(contactfiles, initialsarethelists) {
  for (const bool ascii : {false, true}) {
    const std::string names =
        ascii ? "mary Ann\nZed ozzy\n" : "Łukasz Zoë\nmary Ann\nÉmile ßtraße\n";
    std::string rows, list;
    for (std::size_t at = 0; at < names.size();) {
      const std::size_t end = names.find('\n', at);
      const std::string line = names.substr(at, end - at);
      const std::size_t space = line.find(' ');
      rows += line.substr(0, space) + "|" + line.substr(space + 1) + "|1\n";
      list += line + " 1\n";
      at = end + 1;
    }
    const tableview view = loadtext(rows, 1);
    const telquin::loadedlist plain = telquin::loadlist(writelist(list).c_str(), stderr);
    ASSERT_NE(plain.tables, nullptr);
    EXPECT_EQ(view.initials, viewof(*plain.tables, "").initials) << names;
  }
}

// A text of many rows with every kind of report, on one worker and on
// three: the same tables, the same long words in the same places, and the
// same reports, line numbers counted over the whole text.
TEST(contactrows, oneworkerandthreegivethesame) {
  std::string text;
  std::size_t rows = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    rows += i % 97 == 5 || i % 89 == 7 || i % 13 == 0 ? 0 : 1;
    if (i % 97 == 5) {
      text += "!broken " + n + "\n";
    } else if (i % 89 == 7) {
      text += "?noticed " + n + "\n";
    } else if (i % 13 == 0) {
      text += "-\n";
    } else if (i % 31 == 0) {
      std::string name;
      for (int c = 0; c < 45; ++c) {
        name += "ü";
      }
      text += "P" + n + "|" + name + "|" + n + "\n";
    } else {
      text += "First_" + n + "|Sur-" + n + "|555 " + n + "\n";
    }
  }
  const tableview one = loadtext(text, 1);
  const tableview three = loadtext(text, 3);
  EXPECT_EQ(one.rows.size(), rows);
  EXPECT_TRUE(one == three);
  EXPECT_THAT(one.report, ::testing::HasSubstr("book.csv line 6: record not read: broken 5\n"));
  EXPECT_THAT(one.report, ::testing::HasSubstr("book.csv line 186: noticed 185\n"));
  EXPECT_THAT(one.report, ::testing::HasSubstr("book.csv: 12 more lines with problems\n"));
  EXPECT_THAT(one.report, ::testing::HasSubstr("book.csv: 31 records without a phone number\n"));
}

// The reports: as many as reportlimit one by one, then a count, then those
// without a phone; the dialogue puts a blank line after them, a command
// the program's name before each.
TEST(contactrows, reportstakethelistsform) {
  std::string text;
  for (int i = 1; i <= 12; ++i) {
    text += "!bad\n";
  }
  text += "-\n";
  const tableview command = loadtext(text, 1, telquin::voice::command);
  std::string expected;
  for (int i = 1; i <= 10; ++i) {
    expected += "telquin: book.csv line " + std::to_string(i) + ": record not read: bad\n";
  }
  expected += "telquin: book.csv: 2 more lines with problems\n";
  expected += "telquin: book.csv: 1 record without a phone number\n";
  EXPECT_EQ(command.report, expected);
  EXPECT_EQ(loadtext("-\n-\nA|B|1\n", 1).report, "book.csv: 2 records without a phone number\n\n");
  EXPECT_EQ(loadtext("A|B|1\n", 1).report, "");
}

TEST(contactrows, anemptybookhasnorows) {
  const tableview view = loadtext("", 3);
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.report, "");
}

/* ---------------- Whole files through loadlist ---------------- */

// Loads bytes as a file through loadlist on workers workers, with form.
tableview loadfile(const contactfiles& files, const std::string& path, int workers,
                   const telquin::listform& form = {}) {
  (void)files;
  capture out;
  const telquin::loadedlist list = telquin::loadlist(path.c_str(), out.stream, "book", workers,
                                                     telquin::voice::dialogue, nullptr, form);
  EXPECT_EQ(list.status, telquin::loadstatus::loaded);
  return list.tables ? viewof(*list.tables, out.text()) : tableview{};
}

using row = std::array<std::string, 3>;

const std::vector<row> threepeople = {{"Mary Jane", "Watkins", "555 0101"},
                                      {"Mary Jane", "Watkins", "555 0102"},
                                      {"René", "Dupré", "555 0301"},
                                      {"Olga", "Petrova", "555 0201"}};

// The UTF-16 of a Latin-1 text with its byte order mark.
std::string utf16of(const std::string& latin1, bool littleendian) {
  std::string bytes = littleendian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : latin1) {
    bytes += littleendian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

const std::string outlooklatin1 =
    "First Name,Last Name,Business Phone,Home Phone,Business Fax\r\n"
    "Mary Jane,Watkins,555 0101,555-0102,555 9999\r\n"
    "Ren\xE9,Dupr\xE9,555 0301,,\r\n"
    "Olga,Petrova,,555 0201,\r\n";

struct filecase {
  const char* name;
  std::string bytes;
  telquin::listform form{};
};

void PrintTo(const filecase& c, std::ostream* os) { *os << c.name; }

class bookfile : public telquin::testing::listdirectory,
                 public ::testing::WithParamInterface<filecase> {};

// Each file holds the same people in its own form and encoding: the same
// rows, with no report, on one worker and on three.
TEST_P(bookfile, givesthesamerows) {
  const std::string path = writelist(GetParam().bytes);
  for (const int workers : {1, 3}) {
    const tableview view = loadfile(*this, path, workers, GetParam().form);
    EXPECT_EQ(view.rows, threepeople) << workers << " workers";
    EXPECT_EQ(view.report, "");
    EXPECT_TRUE(view.slotsended);
  }
}

telquin::listform encoded(const char* name) {
  telquin::listform form;
  form.encoding = name;
  return form;
}

INSTANTIATE_TEST_SUITE_P(
    contactfiles, bookfile,
    ::testing::Values(
        filecase{"vcard",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Watkins;Mary;Jane;;\r\nTEL:555 0101\r\n"
                 "TEL:555 0102\r\nEND:VCARD\r\n\r\nBEGIN:VCARD\r\nVERSION:3.0\r\n"
                 "N:Dupr\xC3\xA9;Ren\xC3\xA9;;;\r\nTEL:555 0301\r\nEND:VCARD\r\n"
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Petrova;Olga;;;\r\nTEL:555 0201\r\n"
                 "END:VCARD\r\n"},
        filecase{"vcardlatin1named",
                 "BEGIN:VCARD\nN:Watkins;Mary Jane\nTEL:555 0101\nTEL:555 0102\nEND:VCARD\n"
                 "BEGIN:VCARD\nN:Dupr\xE9;Ren\xE9\nTEL:555 0301\nEND:VCARD\n"
                 "BEGIN:VCARD\nN:Petrova;Olga\nTEL:555 0201\nEND:VCARD\n",
                 encoded("latin1")},
        // A card's CHARSET= names the bytes of the file; where the file was
        // turned into UTF-8 as a whole they are not turned again, but a
        // quoted-printable value's decoded bytes still are.
        filecase{"vcardcharsetinawindows1252file",
                 "BEGIN:VCARD\nVERSION:2.1\nN:Watkins;Mary Jane\nTEL:555 0101\nTEL:555 0102\n"
                 "END:VCARD\nBEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:Dupr\xE9;Ren\xE9\n"
                 "TEL:555 0301\nEND:VCARD\nBEGIN:VCARD\nN:Petrova;Olga\nTEL:555 0201\nEND:VCARD\n"},
        filecase{"vcardquotedprintablecharsetinalatin1file",
                 "BEGIN:VCARD\nVERSION:2.1\nN:Watkins;Mary Jane\nTEL:555 0101\nTEL:555 0102\n"
                 "END:VCARD\nBEGIN:VCARD\nVERSION:2.1\n"
                 "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Dupr=E9;Ren=E9\n"
                 "TEL:555 0301\nEND:VCARD\nBEGIN:VCARD\nN:Petrova;Olga\nTEL:555 0201\nEND:VCARD\n",
                 encoded("latin1")},
        filecase{"windows1252bymajority", outlooklatin1},
        filecase{"utf8bom",
                 "\xEF\xBB\xBF"
                 "First Name,Last Name,Business Phone,Home Phone\n"
                 "Mary Jane,Watkins,555 0101,555 0102\n"
                 "Ren\xC3\xA9,Dupr\xC3\xA9,555 0301,\n"
                 "Olga,Petrova,,555 0201\n"},
        filecase{"utf16le", utf16of(outlooklatin1, true)},
        filecase{"utf16be", utf16of(outlooklatin1, false)},
        filecase{"utf16tabs", utf16of("Name\tPhone\nMary Jane Watkins\t555 0101\n"
                                      "Mary Jane Watkins\t555 0102\nRen\xE9 Dupr\xE9\t555 0301\n"
                                      "Olga Petrova\t555 0201\n",
                                      true)},
        filecase{"semicolons",
                 "\n\nname;phone\nMary Jane Watkins;555 0101\n"
                 "Mary Jane Watkins;555 0102\nRen\xC3\xA9 Dupr\xC3\xA9;555 0301\n"
                 "\nOlga Petrova;555 0201\n"}),
    [](const ::testing::TestParamInfo<filecase>& param) { return std::string(param.param.name); });

// Cards of every kind of report, long names among them, loaded by one
// worker and by three: the same tables, the same long words, the same
// reports, their line numbers those of the whole file.
TEST_F(contactfiles, oneworkerandthreeloadthesamebook) {
  std::string cards;
  for (int i = 0; i < 90; ++i) {
    const std::string n = std::to_string(i);
    std::string family = "Family" + n;
    if (i % 17 == 3) {
      for (int c = 0; c < 40; ++c) {
        family += "ø";
      }
    }
    cards += "BEGIN:VCARD\nVERSION:3.0\nN:" + family + ";Given_" + n + ";;;\n";
    if (i % 23 == 4) {
      cards += "TEL:555 " + n + "\n";  // no END:VCARD: the next card ends it
      continue;
    }
    if (i % 11 != 5) {
      cards += "TEL;TYPE=CELL:555 " + n + "\nTEL:556-" + n + "\n";
    }
    cards += "END:VCARD\n";
  }
  const std::string path = writelist(cards);
  const tableview one = loadfile(*this, path, 1);
  const tableview three = loadfile(*this, path, 3);
  EXPECT_TRUE(one == three) << one.report << "\n---\n" << three.report;
  ASSERT_FALSE(one.rows.empty());
  EXPECT_EQ(one.rows[0], (row{"Given 0", "Family0", "555 0"}));
  EXPECT_THAT(one.report, ::testing::HasSubstr("\nbook line 25: card not read: no END:VCARD\n"));
  EXPECT_THAT(one.report, ::testing::StartsWith("book: the surname of Given 3 Family3øøø"));
  // Card 3's surname, kept apart as its 39 characters take 71 bytes.
  std::string cut = "Family3";
  for (int c = 0; c < 32; ++c) {
    cut += "ø";
  }
  EXPECT_EQ(one.rows[6], (row{"Given 3", cut, "555 3"}));
  EXPECT_THAT(one.report, ::testing::EndsWith("\nbook: 7 cards without a phone number\n\n"));
}

// Mostly UTF-8, with one line of another code page: the list's rule makes
// it UTF-8, the stray line is reported and its bytes kept.
TEST_F(contactfiles, astraylineisreportedasinalist) {
  const std::string path = writelist(
      "Name,Phone\nZo\xC3\xAB Lindqvist,555 0204\nRen\xE9 Dupr\xE9,555 0301\n"
      "\xC3\x89mile Zola,555 0401\n");
  const tableview view = loadfile(*this, path, 1);
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[1], (row{"Ren\xE9", "Dupr\xE9", "555 0301"}));
  EXPECT_EQ(view.rows[2], (row{"Émile", "Zola", "555 0401"}));
  EXPECT_EQ(view.report, "book line 3: not valid UTF-8\n\n");
}

// In cards, a line whose CHARSET= names another character set is read in
// it, folded lines and all, and is no stray line; one that says UTF-8 and
// is not still is, and so are the lines past the reported ones.
TEST_F(contactfiles, acardsowncharsetisnostrayline) {
  std::string text =
      "BEGIN:VCARD\nN;CHARSET=ISO-8859-1:Dupr\xE9;Ren\xE9\n \xE9\nTEL:555 0301\nEND:VCARD\n"
      "BEGIN:VCARD\nN;CHARSET=utf-8:Zola;\xC9mile\nTEL:555 0401\nEND:VCARD\n";
  for (int i = 0; i < 40; ++i) {
    text += "BEGIN:VCARD\nN:Lindqvist;Zo\xC3\xAB\nFN:Zo\xC3\xAB Lindqvist\nTEL:555 0204\n";
    text += i % 3 == 0 ? "NOTE:\xFF\n" : "NOTE;CHARSET=latin1:\xFF\n";
    text += "END:VCARD\n";
  }
  const tableview view = loadfile(*this, writelist(text), 1);
  ASSERT_EQ(view.rows.size(), 42u);
  EXPECT_EQ(view.rows[0], (row{"Renéé", "Dupré", "555 0301"}));
  std::string report = "book line 7: not valid UTF-8\n";
  for (int i = 0; i < 9; ++i) {
    report += "book line " + std::to_string(14 + 18 * i) + ": not valid UTF-8\n";
  }
  EXPECT_EQ(view.report, report + "book: 5 more lines with problems\n\n");
}

// What the command line says of the form wins over the first line.
TEST_F(contactfiles, theformgivenwins) {
  const std::string vcard = "BEGIN:VCARD\nN:Petrova;Olga\nTEL:555 0201\nEND:VCARD\n";
  telquin::listform plain;
  plain.format = telquin::listformat::plain;
  const tableview asplain = loadfile(*this, writelist(vcard), 1, plain);
  EXPECT_EQ(asplain.rows.size(), 4u);  // every line a person, as a list has it
  EXPECT_THAT(asplain.report, ::testing::StartsWith("book line 1: expected first name"));

  telquin::listform csv;
  csv.format = telquin::listformat::csv;
  const tableview nocolumns =
      loadfile(*this, writelist("Nom,T\xC3\xA9l\xC3\xA9phone\nA B,1\n"), 1, csv);
  EXPECT_TRUE(nocolumns.rows.empty());
  EXPECT_EQ(nocolumns.report,
            "book: no name and phone columns in its first line, nothing read\n\n");

  telquin::listform card;
  card.format = telquin::listformat::vcard;
  const tableview forced = loadfile(*this, writelist("\n" + vcard), 1, card);
  EXPECT_EQ(forced.rows, (std::vector<row>{{"Olga", "Petrova", "555 0201"}}));
}

// A list of the design, even one of commas, stays a list: its tables are
// those of the plain form.
TEST_F(contactfiles, aplainliststaysone) {
  telquin::listform plain;
  plain.format = telquin::listformat::plain;
  for (const char* list : {"John Smith 555.0101\nAnne Small 555.0103\n", "Name,Email,Fax\nA B 1\n",
                           "BEGIN:VCARDS here\n", "name phone number\nA B 1\n"}) {
    const std::string path = writelist(list);
    EXPECT_TRUE(loadfile(*this, path, 1) == loadfile(*this, path, 1, plain)) << list;
  }
}

// The records of a CSV file are counted from the file's first line, blank
// lines and the header before them.
TEST_F(contactfiles, csvlinesarethefiles) {
  const std::string path =
      writelist("\n\nName,Phone\nOlga Petrova,555 0201\nNina Nophone,\nOtto Open,\"555 0002\n");
  const tableview view = loadfile(*this, path, 1);
  EXPECT_EQ(view.rows, (std::vector<row>{{"Olga", "Petrova", "555 0201"}}));
  EXPECT_THAT(view.report, ::testing::StartsWith("book line 6: record not read: "));
  EXPECT_THAT(view.report, ::testing::EndsWith("\nbook: 1 record without a phone number\n\n"));
}

// The same long name on many cards in a row is reported once, however the
// cards are shared out among the workers.
TEST_F(contactfiles, arepeatedcutisreportedonceonanyworkers) {
  std::string cards;
  for (int i = 0; i < 60; ++i) {
    cards += "BEGIN:VCARD\nN:" + std::string(45, 'q') + ";Ann;;;\nTEL:555 " + std::to_string(i) +
             "\nEND:VCARD\n";
  }
  const std::string path = writelist(cards);
  const std::string report = "book: the surname of Ann " + std::string(39, 'q') +
                             " is longer than 39 characters, cut to its first 39\n\n";
  EXPECT_EQ(loadfile(*this, path, 1).report, report);
  EXPECT_EQ(loadfile(*this, path, 3).report, report);
}

}  // namespace
