// The word passes against a plain method on seeded random lists: for each
// search the rows of findpeople with the word passes must be those that
// whole strings give, joined, folded, cut and compared record by record,
// group after group: forward, reverse, a later word of the first name, a
// later word of the surname, then the phones; on one worker and on several.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "listdir.h"
#include "loadlist.h"
#include "numbers.h"
#include "randomstream.h"
#include "search.h"

namespace {

using telquin::randomstream;
using telquin::testing::capture;

// Few letters, so that searches often match, in both cases, and the two
// bytes that part words; a digit now and then, so that a text of digits
// finds names too.
std::string nameword(randomstream& random) {
  static const char bytes[] = "aAbBnN__--555";
  std::string text;
  const std::size_t length = random.chance(10) ? 39 : 1 + random.below(24);
  while (text.size() < length) {
    text += bytes[random.below(sizeof bytes - 1)];
  }
  return text;
}

std::string phoneword(randomstream& random) {
  static const char bytes[] = "0123455555-_(";
  std::string text;
  for (std::size_t length = 1 + random.below(10); text.size() < length;) {
    text += bytes[random.below(sizeof bytes - 1)];
  }
  return text;
}

// A field as its slot holds it: '_' and '-' a space.
std::string stored(std::string text) {
  for (char& c : text) {
    c = c == '_' || c == '-' ? ' ' : c;
  }
  return text;
}

std::string folded(std::string text) {
  for (char& c : text) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  return text;
}

bool beginswith(const std::string& name, const std::string& text) {
  return folded(name).compare(0, text.size(), text) == 0 && name.size() >= text.size();
}

// The field from each of its words after the first.
std::vector<std::string> laterwords(const std::string& field) {
  std::vector<std::string> found;
  std::size_t at = field.find_first_not_of(' ');
  at = at == std::string::npos ? at : field.find(' ', at);
  while (at != std::string::npos) {
    at = field.find_first_not_of(' ', at);
    if (at == std::string::npos) {
      break;
    }
    found.push_back(field.substr(at));
    at = field.find(' ', at);
  }
  return found;
}

struct person {
  std::string first, second, phone;
};

std::string row(const std::string& a, const std::string& b, const std::string& c) {
  char line[200];
  std::snprintf(line, sizeof line, "%-18s %-18s %-24s\n", a.c_str(), b.c_str(), c.c_str());
  return line;
}

// The rows the search should print for typed, by whole strings.
std::string plainsearch(const std::vector<person>& people, const std::string& typed) {
  const std::string text = folded(stored(typed));
  std::vector<bool> printed(people.size(), false);
  std::string rows;
  const auto group = [&](auto finds, bool surnamefirst) {
    for (std::size_t i = 0; i < people.size(); ++i) {
      const person& p = people[i];
      if (!printed[i] && finds(p)) {
        printed[i] = true;
        rows += surnamefirst ? row(p.second, p.first, p.phone) : row(p.first, p.second, p.phone);
      }
    }
  };
  const auto fromlaterword = [&](const std::string& field, const std::string& other) {
    for (const std::string& start : laterwords(field)) {
      if (beginswith(start + " " + other, text)) {
        return true;
      }
    }
    return false;
  };
  group([&](const person& p) { return beginswith(p.first + " " + p.second, text); }, false);
  group([&](const person& p) { return beginswith(p.second + " " + p.first, text); }, true);
  if (text.empty()) {
    return rows;
  }
  group([&](const person& p) { return fromlaterword(p.first, p.second); }, false);
  group([&](const person& p) { return fromlaterword(p.second, p.first); }, true);
  telquin::number wanted{};
  if (telquin::isnumber(text.c_str(), wanted)) {
    group([&](const person& p) { return telquin::phoneholds(p.phone.c_str(), wanted); }, false);
  }
  return rows;
}

class wordsdifferential : public telquin::testing::listdirectory,
                          public ::testing::WithParamInterface<std::uint64_t> {
 protected:
  // Loads a list of count random people, who are also kept in people as
  // their slots hold them.
  std::unique_ptr<telquin::phonetables> randomlist(randomstream& random, std::size_t count,
                                                   std::vector<person>& people) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
      const person p{nameword(random), nameword(random), phoneword(random)};
      list += p.first + " " + p.second + " " + p.phone + "\n";
      people.push_back({stored(p.first), stored(p.second), stored(p.phone)});
    }
    capture problems;
    return telquin::loadlist(writelist(list).c_str(), problems.stream, "TelquinList.txt", 1).tables;
  }
};

TEST_P(wordsdifferential, printswhatwholestringsgive) {
  randomstream random(GetParam());
  std::vector<person> people;
  const auto tables = randomlist(random, 1 + random.below(400), people);
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->filled(), static_cast<int>(people.size()));
  telquin::searchmarks marks(tables->numpeople(), true);
  for (int search = 0; search < 40; ++search) {
    // A later word's start, a start of any name, a few digits or anything.
    const person& someone = people[random.below(people.size())];
    const std::string name = random.chance(50) ? someone.second : someone.first;
    const std::size_t from = random.below(name.size() + 1);
    std::string typed = name.substr(from, 1 + random.below(6));
    if (random.chance(25)) {
      typed = random.chance(50) ? "555" : std::to_string(100 + random.below(900));
    } else if (random.chance(15)) {
      typed += " " + someone.first.substr(0, random.below(3));
    }
    const std::string expected = plainsearch(people, typed);
    for (const int workers : {1, 3, 7}) {
      capture out;
      telquin::findpeople(*tables, marks, typed.c_str(), {out.stream, false}, workers);
      ASSERT_EQ(out.text(), expected)
          << "seed " << GetParam() << ", typed \"" << typed << "\", " << workers << " workers";
    }
  }
}

// The people the finder keeps: their rows, laid out one by one, are what
// findpeople prints, and a longer text that the earlier one narrows finds
// among the earlier's people what a search of every record finds, groups
// and all.
std::string rowsof(const telquin::phonetables& tables, const telquin::foundpeople& found) {
  std::string rows;
  for (std::size_t index = 0; index < found.records.size(); ++index) {
    rows += telquin::foundrow(tables, found, index, false) + "\n";
  }
  return rows;
}

TEST_P(wordsdifferential, keptpeopleandnarrowingfindwhatfindpeopleprints) {
  randomstream random(GetParam() + 100);
  std::vector<person> people;
  // Past the candidates that one worker looks at alone, now and then.
  const auto tables = randomlist(random, GetParam() == 1 ? 70000 : 1 + random.below(400), people);
  ASSERT_NE(tables, nullptr);
  telquin::searchmarks marks(tables->numpeople(), true);
  for (int search = 0; search < 20; ++search) {
    const person& someone = people[random.below(people.size())];
    const std::string name = random.chance(50) ? someone.second : someone.first;
    std::string typed = name.substr(random.below(name.size() + 1), 1 + random.below(3));
    if (random.chance(25)) {
      typed = "55";
    }
    const std::string longer = typed + (random.chance(50) ? std::string("5") : name.substr(0, 2));
    for (const int workers : {1, 3}) {
      capture out;
      telquin::findpeople(*tables, marks, typed.c_str(), {out.stream, false}, workers);
      const telquin::foundpeople found =
          telquin::findmatches(*tables, marks, typed.c_str(), workers);
      ASSERT_EQ(rowsof(*tables, found), out.text()) << "typed \"" << typed << "\"";
      if (!telquin::narrows(*tables, typed.c_str(), longer.c_str())) {
        continue;
      }
      const telquin::foundpeople whole =
          telquin::findmatches(*tables, marks, longer.c_str(), workers);
      const telquin::foundpeople narrowed = telquin::narrowmatches(
          *tables, marks, longer.c_str(),
          telquin::findmatches(*tables, marks, typed.c_str(), workers), workers);
      ASSERT_EQ(narrowed.records, whole.records)
          << "\"" << typed << "\" to \"" << longer << "\", " << workers << " workers";
      ASSERT_EQ(narrowed.groupends, whole.groupends)
          << "\"" << typed << "\" to \"" << longer << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(seeds, wordsdifferential, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

}  // namespace
