// The plain vCard reader: the same rules as the program's reader, done the
// slow and obvious way, one pass for each: the lines split, the soft line
// breaks of quoted-printable joined, the folds unfolded, then each line
// read as a property into a card with strings and vectors. The fuzz target
// and the tests hold readvcards to it, call for call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "contactsink.h"

namespace telquin::plain {

// Turns the text of a vCard file into calls on a contactsink: a row for each phone number of a
// card that reaches its END:VCARD, and reports for what cannot be read. readvcards does the work
// in passes whose order matters, since soft breaks are recognised on the lines as they stand in
// the file, before folds are merged. The helpers above it are pure functions of their arguments;
// the state lives in readvcards' local variables. Values gather until a card ends, and only then
// are a name chosen and rows sent. beginsvcards stands apart and only tests how a text starts.
inline bool vcardspace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline std::string vcardupper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return s;
}

inline std::string vcardtrim(const std::string& s) {
  std::size_t from = 0;
  std::size_t to = s.size();
  while (from < to && vcardspace(s[from])) {
    ++from;
  }
  while (to > from && vcardspace(s[to - 1])) {
    --to;
  }
  return s.substr(from, to - from);
}

inline bool vcardindented(const std::string& line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// Drops trailing white space but not leading: an indented BEGIN:VCARD is a fold of the line
// before, not a new card. Letter case does not matter.
inline bool vcardbegin(const std::string& line) {
  std::string s = line;
  while (!s.empty() && vcardspace(s.back())) {
    s.pop_back();
  }
  return vcardupper(s) == "BEGIN:VCARD";
}

// The first colon outside double quotes, else the first colon.
inline std::size_t vcardcolon(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    }
    if (line[i] == ':' && !quoted) {
      return i;
    }
  }
  // Reached when a quote is never closed, as in TEL;X="a:1, where the only colon counts as quoted;
  // the result is npos only if the line has no colon at all.
  return line.find(':');
}

// Quotes stay in the parts, so TEL;TYPE="a;b" gives TEL and TYPE="a;b". There is at least one part
// even for an empty header, which lets callers read parts[0] unchecked.
inline std::vector<std::string> vcardheaderparts(const std::string& header) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') {
      quoted = !quoted;
    }
    if (c == ';' && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

struct vcardheader {
  std::string name;  // in capitals, without its group
  bool end = false;
  bool quotedprintable = false;
  bool base64 = false;
  bool hascharset = false;
  std::string charset;
};

inline vcardheader readvcardheader(const std::string& header) {
  const std::vector<std::string> parts = vcardheaderparts(header);
  vcardheader h;
  // The group ends at the last dot: item1.TEL gives TEL.
  const std::size_t dot = parts[0].rfind('.');
  h.name = vcardupper(dot == std::string::npos ? parts[0] : parts[0].substr(dot + 1));
  // Compares the whole header, so END with a group or a parameter does not end a card; vcardend
  // keeps the same rule.
  h.end = vcardupper(header) == "END";
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    const std::size_t equals = p.find('=');
    // A parameter without a name may give the encoding directly, as in TEL;QUOTED-PRINTABLE:. The
    // short form B counts only after ENCODING=.
    if (equals == std::string::npos) {
      h.quotedprintable = h.quotedprintable || vcardupper(p) == "QUOTED-PRINTABLE";
      h.base64 = h.base64 || vcardupper(p) == "BASE64";
      continue;
    }
    const std::string name = vcardupper(p.substr(0, equals));
    std::string value = p.substr(equals + 1);
    // The size test keeps a lone quote, whose front and back are the same character, from being
    // stripped as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (name == "ENCODING") {
      const std::string v = vcardupper(value);
      h.quotedprintable = h.quotedprintable || v == "QUOTED-PRINTABLE";
      h.base64 = h.base64 || v == "B" || v == "BASE64";
    } else if (name == "CHARSET" && !h.hascharset) {
      h.hascharset = true;
      h.charset = value;
    }
  }
  return h;
}

// Looks at one unjoined line, so the parameter is seen only if the header and its colon stand on
// that line.
inline bool vcardqp(const std::string& line) {
  const std::size_t colon = vcardcolon(line);
  return colon != std::string::npos && readvcardheader(line.substr(0, colon)).quotedprintable;
}

inline bool vcardend(const std::string& line) {
  const std::size_t colon = vcardcolon(line);
  return colon != std::string::npos && vcardupper(line.substr(0, colon)) == "END" &&
         vcardupper(vcardtrim(line.substr(colon + 1))) == "VCARD";
}

// Splits at the separator where no backslash escapes it; the parts keep
// their escapes.
inline std::vector<std::string> vcardsplit(const std::string& value, char separator) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The backslash and the character after it are copied as a pair, so a\;b;c splits into a\;b
    // and c. A backslash at the very end is an ordinary character.
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

// Must run after vcardsplit, which needs the escapes to tell separators from text. An escaped line
// break becomes a space, and an unknown escape keeps its backslash.
inline std::string vcardunescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[i + 1];
      if (next == '\\' || next == ',' || next == ';') {
        out += next;
      } else if (next == 'n' || next == 'N') {
        out += ' ';
      } else {
        out += value.substr(i, 2);
      }
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

inline int vcardhex(char c) {
  const std::string digits = "0123456789ABCDEF";
  const std::size_t at = digits.find(vcardupper(std::string(1, c))[0]);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// =6F becomes 6 * 16 + 15 = 111, the letter o. An = without two hex digits after it stays as it
// is, except at the very end, where it is dropped as a soft break with nothing to join.
inline std::string vcardquotedprintable(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 1 == value.size()) {
      break;
    }
    if (value[i] == '=' && i + 2 < value.size() && vcardhex(value[i + 1]) >= 0 &&
        vcardhex(value[i + 2]) >= 0) {
      out += static_cast<char>(vcardhex(value[i + 1]) * 16 + vcardhex(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

inline std::vector<std::string> vcardwords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space makes the last word end like the others.
  for (const char c : text + " ") {
    if (vcardspace(c)) {
      if (!word.empty()) {
        words.push_back(word);
      }
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

inline std::string vcardjoined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (w.empty()) {
      continue;
    }
    out += out.empty() ? "" : " ";
    out += w;
  }
  return out;
}

struct vcardline {
  std::string text;
  std::string first;  // its first line as it was in the file
  std::int64_t number = 0;
};

inline void readvcards(const std::string& file, std::int64_t firstline, contactsink& sink) {
  std::string text = file;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.erase(0, 3);
  }
  // The lines.
  std::vector<vcardline> raw;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) {
      lf = text.size();
    }
    std::string line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // raw.size() is read before the push, so the first line gets firstline itself. A line feed at
    // the end of the file adds no empty line.
    raw.push_back({line, line, firstline + static_cast<std::int64_t>(raw.size())});
    at = lf + 1;
  }
  // Soft line breaks of quoted-printable, which the first line of a
  // property asks for.
  std::vector<vcardline> joined;
  bool quotedprintable = false;
  for (std::size_t i = 0; i < raw.size();) {
    // An indented line keeps the answer of the property it continues, so soft breaks also work
    // inside folds.
    if (i == 0 || !vcardindented(raw[i].text)) {
      quotedprintable = vcardqp(raw[i].text);
    }
    vcardline line = raw[i];
    std::size_t j = i;
    // The loop tests raw[j], the line joined last, whose = is also the last character of
    // line.text. A following BEGIN or END line is not joined, so a stray = at the end of a value
    // cannot swallow the border of a card. The lines a=, b= and c become abc under the number of
    // the first.
    while (quotedprintable && !raw[j].text.empty() && raw[j].text.back() == '=' &&
           j + 1 < raw.size() && !vcardindented(raw[j + 1].text) && !vcardbegin(raw[j + 1].text) &&
           !vcardend(raw[j + 1].text)) {
      line.text.pop_back();
      line.text += raw[j + 1].text;
      ++j;
    }
    joined.push_back(line);
    i = j + 1;
  }
  // Folds.
  std::vector<vcardline> lines;
  for (const vcardline& line : joined) {
    // Only one character of the indent goes; the rest belongs to the value. An indented line with
    // nothing before it stands as a line of its own.
    if (!lines.empty() && vcardindented(line.text)) {
      lines.back().text += line.text.substr(1);
    } else {
      lines.push_back(line);
    }
  }
  // The cards.
  enum { outside, card, broken } place = outside;
  // Set after the first report of text outside a card, so each such stretch is reported once.
  bool reported = false;
  // True while lines without a colon are taken as the data of a base64 property.
  bool base64 = false;
  std::int64_t cardline = 0;
  std::vector<std::string> names, fns, orgs, phones;
  // Held back until END:VCARD, so a card that breaks or is cut short gives no notices.
  std::vector<std::pair<std::int64_t, std::string>> notices;
  for (const vcardline& line : lines) {
    // Tests the line as it was in the file, so an indented line folded onto BEGIN:VCARD does not
    // hide the start of a card. A BEGIN also leaves the broken state, without a second report.
    if (vcardbegin(line.first)) {
      if (place == card) {
        sink.unreadable(cardline, "no END:VCARD");
      }
      place = card;
      reported = false;
      base64 = false;
      cardline = line.number;
      names.clear();
      fns.clear();
      orgs.clear();
      phones.clear();
      notices.clear();
      continue;
    }
    // Comes before the test for text outside a card, so blank lines between cards are not
    // reported.
    if (vcardtrim(line.text).empty()) {
      base64 = false;
      continue;
    }
    if (place == outside) {
      if (!reported) {
        sink.unreadable(line.number, "text outside a card");
      }
      reported = true;
      continue;
    }
    if (place == broken) {
      if (vcardend(line.text)) {
        place = outside;
        reported = false;
      }
      continue;
    }
    const std::size_t colon = vcardcolon(line.text);
    if (base64 && colon == std::string::npos) {
      continue;
    }
    base64 = false;
    if (colon == std::string::npos) {
      sink.unreadable(cardline, "line " + std::to_string(line.number) + " has no colon");
      // Rows are sent only at END, so the phones already gathered from this card are lost with it.
      place = broken;
      continue;
    }
    const vcardheader h = readvcardheader(line.text.substr(0, colon));
    const std::string rawvalue = line.text.substr(colon + 1);
    if (h.base64) {
      base64 = true;
      continue;
    }
    if (h.end) {
      // END of anything else is skipped and the card stays open.
      if (vcardupper(vcardtrim(rawvalue)) != "VCARD") {
        continue;
      }
      place = outside;
      reported = false;
      for (const auto& notice : notices) {
        sink.noticed(notice.first, notice.second);
      }
      if (phones.empty()) {
        sink.withoutphone();
        continue;
      }
      // The name: the first N that gives one, else the first FN, else
      // the first ORG.
      std::string first, surname;
      bool named = false;
      for (const std::string& n : names) {
        const std::vector<std::string> components = vcardsplit(n, ';');
        // Surname, first name and further names; later components are ignored. Lee;Ann,Jo;Q;Dr.
        // gives the first name "Ann Jo Q" and the surname "Lee".
        std::vector<std::string> columns[3];
        for (std::size_t c = 0; c < 3 && c < components.size(); ++c) {
          for (const std::string& v : vcardsplit(components[c], ',')) {
            columns[c].push_back(vcardtrim(vcardunescape(v)));
          }
        }
        std::vector<std::string> firstwords = columns[1];
        firstwords.insert(firstwords.end(), columns[2].begin(), columns[2].end());
        first = vcardjoined(firstwords);
        surname = vcardjoined(columns[0]);
        named = !first.empty() || !surname.empty();
        if (named) {
          break;
        }
      }
      if (!named) {
        first.clear();
        surname.clear();
        for (const std::string& fn : fns) {
          std::vector<std::string> words = vcardwords(vcardunescape(fn));
          if (!words.empty()) {
            // The last word is the surname: "Ann Marie Lee" gives "Ann Marie" and "Lee", and a
            // single word leaves the first name empty.
            surname = words.back();
            words.pop_back();
            first = vcardjoined(words);
            named = true;
            break;
          }
        }
      }
      if (!named) {
        for (const std::string& org : orgs) {
          // Only the first component of ORG is used, as the surname. If none gives text, the rows
          // go out with both names empty.
          surname = vcardtrim(vcardunescape(vcardsplit(org, ';')[0]));
          if (!surname.empty()) {
            break;
          }
        }
      }
      for (const std::string& phone : phones) {
        sink.row(first, surname, phone);
      }
      continue;
    }
    // Stands before the decoding, so a character set named on an ignored property causes no
    // notice.
    if (h.name != "N" && h.name != "FN" && h.name != "ORG" && h.name != "TEL") {
      continue;
    }
    // Quoted-printable is undone first, because the character set applies to the decoded bytes. If
    // the conversion fails, those bytes are kept as they are.
    std::string value = h.quotedprintable ? vcardquotedprintable(rawvalue) : rawvalue;
    if (h.hascharset) {
      std::string utf8;
      if (sink.convert(h.charset, value, utf8)) {
        value = utf8;
      } else {
        notices.emplace_back(line.number, "unknown character set " + h.charset);
      }
    }
    if (h.name == "N") {
      names.push_back(value);
    } else if (h.name == "FN") {
      fns.push_back(value);
    } else if (h.name == "ORG") {
      orgs.push_back(value);
    } else {
      std::string phone = vcardtrim(vcardunescape(value));
      // A tel: URI gives its number and first extension: tel:555-0101;ext=12 becomes "555-0101 ext
      // 12". Other parameters are dropped, and an extension without a number adds nothing.
      if (vcardupper(phone.substr(0, 4)) == "TEL:") {
        std::vector<std::string> parts(1);
        for (const char c : phone.substr(4)) {
          if (c == ';') {
            parts.emplace_back();
          } else {
            parts.back() += c;
          }
        }
        phone = vcardtrim(parts[0]);
        for (std::size_t i = 1; i < parts.size() && !phone.empty(); ++i) {
          if (vcardupper(parts[i].substr(0, 4)) == "EXT=") {
            if (parts[i].size() > 4) {
              phone += " ext " + parts[i].substr(4);
            }
            break;
          }
        }
      }
      // A blank TEL is not kept, so a card with no other phone counts as one without a phone.
      if (!phone.empty()) {
        phones.push_back(phone);
      }
    }
  }
  // A broken card was reported when it broke, so only an open one is reported here.
  if (place == card) {
    sink.unreadable(cardline, "no END:VCARD");
  }
}

// Whether the first line that is not blank is BEGIN:VCARD.
inline bool beginsvcards(const std::string& file) {
  std::string text = file;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.erase(0, 3);
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) {
      lf = text.size();
    }
    const std::string line = text.substr(at, lf - at);
    if (!vcardtrim(line).empty()) {
      // The first line with text decides; a carriage return still at its end does no harm, as
      // vcardbegin drops it.
      return vcardbegin(line);
    }
    at = lf + 1;
  }
  return false;
}

}  // namespace telquin::plain
