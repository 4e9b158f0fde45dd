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
    view.initials.append(tables.initials() + telquin::phonetables::initialsat(record), 2);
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

}  // namespace
