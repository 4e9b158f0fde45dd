// Seeded address books of fictional people for the load benchmark, made of
// the list generator's names and phone numbers: vCards (N, FN, two TEL and
// an EMAIL a card, as phones export them) and a CSV file in Google Contacts'
// export form (its many columns, most of them empty). The same size and
// seed give the same bytes everywhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "generatelist.h"

namespace telquin::bench {

namespace detail {

// A first name, a surname and two phone numbers, as the list draws them,
// with spaces where the list joins double names by '_'.
struct drawnperson {
  std::string first, surname, phones[2];
};

inline std::string drawnphone(randomstream& random) {
  char text[48];
  std::size_t length = 0;
  phonenumber(text, &length, random);
  std::string word(text, length);
  for (char& c : word) {
    c = c == '_' ? ' ' : c;
  }
  return word;
}

inline drawnperson drawperson(randomstream& random, bool worldly) {
  drawnperson person;
  char text[48];
  std::size_t length = 0;
  anyname(text, &length, firstnames, countof(std::begin(firstnames), std::end(firstnames)),
          worldfirstnames, countof(std::begin(worldfirstnames), std::end(worldfirstnames)), worldly,
          random);
  person.first.assign(text, length);
  length = 0;
  anyname(text, &length, surnames, countof(std::begin(surnames), std::end(surnames)), worldsurnames,
          countof(std::begin(worldsurnames), std::end(worldsurnames)), worldly, random);
  person.surname.assign(text, length);
  for (std::string* word : {&person.first, &person.surname}) {
    for (char& c : *word) {
      c = c == '_' ? ' ' : c;
    }
  }
  for (std::string& phone : person.phones) {
    phone = drawnphone(random);
  }
  return person;
}

}  // namespace detail

// Writes cards vCards of version 3.0 to out, CRLF line ends; false when out
// cannot be written.
inline bool generatevcards(std::FILE* out, std::uint64_t cards, std::uint64_t seed,
                           bool worldly = false) {
  randomstream random(seed);
  std::string card;
  for (std::uint64_t i = 0; i < cards; ++i) {
    const detail::drawnperson person = detail::drawperson(random, worldly);
    card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + person.surname + ";" + person.first +
           ";;;\r\nFN:" + person.first + " " + person.surname +
           "\r\nTEL;TYPE=CELL:" + person.phones[0] + "\r\nTEL;TYPE=HOME:" + person.phones[1] +
           "\r\nEMAIL;TYPE=INTERNET:person" + std::to_string(i) + "@example.org\r\nEND:VCARD\r\n";
    if (std::fwrite(card.data(), 1, card.size(), out) != card.size()) {
      return false;
    }
  }
  return !std::ferror(out);
}

// Writes a Google Contacts export of records people to out: its header, and
// a record a person with two phones, one a value of two numbers parted by
// " ::: "; false when out cannot be written.
inline bool generategooglecsv(std::FILE* out, std::uint64_t records, std::uint64_t seed,
                              bool worldly = false) {
  randomstream random(seed);
  std::string record =
      "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last "
      "Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization Title,"
      "Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,"
      "Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value\r\n";
  if (std::fwrite(record.data(), 1, record.size(), out) != record.size()) {
    return false;
  }
  for (std::uint64_t i = 0; i < records; ++i) {
    const detail::drawnperson person = detail::drawperson(random, worldly);
    const bool two = random.chance(20);
    record = person.first + ",," + person.surname + ",,,,,,,,,,,,,,* myContacts,* Other,person" +
             std::to_string(i) + "@example.org,Mobile," + person.phones[0] +
             (two ? " ::: " + person.phones[1] + ",," : ",Home," + person.phones[1]) + "\r\n";
    if (std::fwrite(record.data(), 1, record.size(), out) != record.size()) {
      return false;
    }
  }
  return !std::ferror(out);
}

}  // namespace telquin::bench
