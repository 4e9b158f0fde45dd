// The loading of an address book: the rows of each stretch in buffers of
// their own, then copied into the tables in file order, and the reports.
#include "contactload.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "bounds.h"
#include "fastlines.h"
#include "lineloader.h"
#include "listbytes.h"
#include "utf8.h"
#include "workers.h"

namespace telquin {
namespace {

constexpr const char* fieldnames[3] = {"first name", "surname", "phone number"};

// A report of a stretch: the line it is on, counted within the stretch from
// 1, or 0 for one that names no line.
struct contactnote {
  std::int64_t line = 0;
  std::string text;
};

// The first reports of a stretch, one more than are written (the merge may
// drop one), and how many there were.
struct notelog {
  static constexpr int kept = reportlimit + 1;
  std::vector<contactnote> notes;
  std::int64_t count = 0;

  void add(std::int64_t line, std::string text) {
    if (++count <= kept) {
      notes.push_back({line, std::move(text)});
    }
  }
};

// The rows of one stretch, in slots as the tables hold them.
struct rowstore {
  std::vector<char> fields[3];
  int rows = 0;
  unsigned char bytesor = 0;  // every byte of every field or'ed: 0x80 set beyond ASCII
  longwords kept;
  notelog log;
  std::int64_t withoutphone = 0;
  // The first and the last report of a cut field, and where the first is
  // among the notes (-1 when it is beyond them), for the merge, which drops
  // the first where it repeats the last of the stretches before.
  std::string firstcut, lastcut;
  int firstcutat = -1;
};

// Stores field in slot as a list stores a word: '_' and '-' as spaces, cut
// to 39 characters (39 bytes where it is not valid UTF-8), the long ones of
// more bytes than the slot holds kept apart. Returns the characters (or
// bytes) it was cut to, or 0 when it was not cut; bycharacters says which.
std::size_t storefield(std::string_view field, char* slot, int record, int index, longwords& kept,
                       bool& bycharacters, unsigned char& bytesor) {
  const std::size_t size = field.size();
  for (const char c : field) {
    bytesor = static_cast<unsigned char>(bytesor | static_cast<unsigned char>(c));
  }
  const std::size_t stored = std::min<std::size_t>(size, wordlimit);
  std::memcpy(slot, field.data(), stored);
  // The slot's bytes are cleaned a word at a time; past the field they are
  // overwritten by its NUL or never read.
  for (std::size_t at = 0; at < stored; at += 8) {
    const std::uint64_t word = cleanword(loadword(reinterpret_cast<unsigned char*>(slot) + at));
    std::memcpy(slot + at, &word, sizeof word);
  }
  slot[wordlimit] = '\0';
  if (size <= wordlimit) {
    slot[size] = '\0';
    return 0;
  }
  utf8check check;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(field.data());
  check.feed(bytes, bytes + size);
  check.finish();
  bycharacters = check.valid();
  if (!bycharacters) {
    slot[wordlimit] = '\0';
    return wordlimit;
  }
  const charactercount first = firstcharacters(field.data(), field.data() + size, wordlimit);
  if (first.bytes > wordlimit) {
    std::string whole(field.substr(0, first.bytes));
    for (char& c : whole) {
      c = static_cast<char>(storedas(static_cast<unsigned char>(c)));
    }
    kept.keep(record, index, whole.data(), whole.size());
    const auto* const word = reinterpret_cast<const unsigned char*>(slot);
    slot[wholecut(word, wordlimit - 1, word + wordlimit - 1)] = '\0';
    slot[wordlimit] = phonetables::longmark;
  }
  return first.bytes < size ? wordlimit : 0;
}

// A name as its slot shows it: cut to 39 characters (39 bytes where it is
// not UTF-8), '_' and '-' as spaces.
std::string shownas(std::string_view field) {
  utf8check check;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(field.data());
  check.feed(bytes, bytes + field.size());
  check.finish();
  const std::size_t size =
      check.valid() ? firstcharacters(field.data(), field.data() + field.size(), wordlimit).bytes
                    : std::min<std::size_t>(field.size(), wordlimit);
  std::string shown(field.substr(0, size));
  for (char& c : shown) {
    c = static_cast<char>(storedas(static_cast<unsigned char>(c)));
  }
  return shown;
}

// The sink of one stretch: its rows into its store.
class storesink final : public contactsink {
 public:
  storesink(rowstore& store, const contactreader& reader, std::size_t bytes)
      : store_(store), reader_(reader) {
    // A card or record of a phone takes some 60 bytes or more: room for
    // that many rows spares most of the growing.
    grow(static_cast<int>(std::min<std::size_t>(bytes / 64 + 16, 1 << 20)));
  }

  void row(std::string_view first, std::string_view surname, std::string_view phone) override {
    if (store_.rows == std::numeric_limits<int>::max()) {
      return;
    }
    if (store_.rows == capacity_) {
      grow(capacity_ * 2);
    }
    const int record = store_.rows;
    const std::string_view fields[3] = {first, surname, phone};
    std::size_t cuts[3];
    bool bycharacters[3] = {true, true, true};
    for (int index = 0; index < 3; ++index) {
      char* const slot = store_.fields[index].data() + phonetables::slotat(record);
      cuts[index] = storefield(fields[index], slot, record, index, store_.kept, bycharacters[index],
                               store_.bytesor);
    }
    ++store_.rows;
    for (int index = 0; index < 3; ++index) {
      if (cuts[index] != 0) {
        reportcut(first, surname, index, bycharacters[index]);
      }
    }
  }

  void unreadable(std::int64_t line, std::string_view reason) override {
    store_.log.add(line, std::string(reader_.unit) + " not read: " + std::string(reason));
  }

  void noticed(std::int64_t line, std::string_view what) override {
    store_.log.add(line, std::string(what));
  }

  void withoutphone() override { ++store_.withoutphone; }

  bool convert(std::string_view charset, std::string_view bytes, std::string& utf8) override {
    return reader_.convert && reader_.convert(charset, bytes, utf8);
  }

 private:
  void grow(int rows) {
    const auto size = static_cast<std::size_t>(rows);
    for (std::vector<char>& table : store_.fields) {
      table.resize(size * slotsize);
    }
    capacity_ = rows;
  }

  // A cut field names the person, as the rows of a card or record carry no
  // line number: by the name as it is shown, cut.
  void reportcut(std::string_view first, std::string_view surname, int index, bool bycharacters) {
    std::string who = shownas(first);
    if (!surname.empty()) {
      who += who.empty() ? "" : " ";
      who += shownas(surname);
    }
    // One report for a field that every phone of a person repeats.
    std::string text = "the " + std::string(fieldnames[index]) + " of " + who + " is longer than " +
                       std::to_string(wordlimit) + (bycharacters ? " characters" : " bytes") +
                       ", cut to its first " + std::to_string(wordlimit);
    if (text == store_.lastcut) {
      return;
    }
    if (store_.firstcut.empty()) {
      store_.firstcut = text;
      store_.firstcutat =
          store_.log.count < notelog::kept ? static_cast<int>(store_.log.notes.size()) : -1;
    }
    store_.lastcut = text;
    store_.log.add(0, std::move(text));
  }

  rowstore& store_;
  const contactreader& reader_;
  int capacity_ = 0;
};

// The stretches of the text: where each begins, the first at 0, the last
// ending at the text's end.
std::vector<std::size_t> startsof(const contacttext& book, const contactreader& reader,
                                  int workers) {
  std::vector<std::size_t> starts;
  if (workers > 1 && reader.borders) {
    starts = reader.borders(book.text, workers);
  }
  starts.push_back(0);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  while (!starts.empty() && starts.back() >= book.text.size() && starts.size() > 1) {
    starts.pop_back();
  }
  return starts;
}

std::int64_t linesin(std::string_view text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// Writes the reports: one by one as far as reportlimit, then how many more
// there were, then the count of those without a phone; the dialogue puts a
// blank line after them, a command the program's name before each line.
void writecontactreports(const std::vector<std::string>& lines, std::int64_t count,
                         std::int64_t withoutphone, const char* unit, const char* path,
                         std::FILE* out, voice speaker) {
  const char* const prefix = speaker == voice::command ? commandprefix : "";
  for (const std::string& line : lines) {
    std::fprintf(out, "%s%s\n", prefix, line.c_str());
  }
  if (count > reportlimit) {
    std::fprintf(out, "%s%s: %lld more line%s with problems\n", prefix, path,
                 static_cast<long long>(count - reportlimit), count - reportlimit == 1 ? "" : "s");
  }
  if (withoutphone > 0) {
    std::fprintf(out, "%s%s: %lld %s%s without a phone number\n", prefix, path,
                 static_cast<long long>(withoutphone), unit, withoutphone == 1 ? "" : "s");
  }
  if ((count > 0 || withoutphone > 0) && speaker == voice::dialogue) {
    std::fputc('\n', out);
  }
}

}  // namespace

std::unique_ptr<phonetables> loadcontacts(const contacttext& book, const contactreader& reader,
                                          int workers, const char* shownname, std::FILE* out,
                                          voice speaker) {
  const std::vector<std::size_t> starts = startsof(book, reader, workers);
  const std::size_t pieces = starts.size();
  const auto pieceof = [&](std::size_t at) {
    const std::size_t end = at + 1 < pieces ? starts[at + 1] : book.text.size();
    return book.text.substr(starts[at], end - starts[at]);
  };
  std::vector<rowstore> stores(pieces);
  runonworkers(static_cast<int>(pieces), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    const std::string_view piece = pieceof(at);
    storesink sink(stores[at], reader, piece.size());
    reader.read(piece, 1, sink);
  });

  std::int64_t rows = 0;
  unsigned char bytesor = 0;
  for (const rowstore& store : stores) {
    rows += store.rows;
    bytesor = static_cast<unsigned char>(bytesor | store.bytesor);
  }
  if (rows > std::numeric_limits<int>::max()) {
    return nullptr;
  }
  listencoding encoding;
  encoding.utf8 = true;
  // The names' own bytes decide, not the file's: a quoted-printable card
  // of ASCII holds names beyond it.
  encoding.ascii = (bytesor & 0x80) == 0;
  encoding.hasinvalidlines = book.invalidcount > 0;
  auto tables = std::make_unique<phonetables>(static_cast<int>(rows), encoding);
  if (!tables->created()) {
    return nullptr;
  }
  const tablewriter writer(*tables);
  std::vector<int> firstrow(pieces, 0);
  for (std::size_t at = 1; at < pieces; ++at) {
    firstrow[at] = firstrow[at - 1] + stores[at - 1].rows;
  }
  runonworkers(static_cast<int>(pieces), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    rowstore& store = stores[at];
    const auto count = static_cast<std::size_t>(store.rows);
    char* const tablesof[3] = {writer.firstname(), writer.surname(), writer.phone()};
    for (int index = 0; index < 3; ++index) {
      if (count > 0) {
        std::memcpy(tablesof[index] + phonetables::slotat(firstrow[at]), store.fields[index].data(),
                    count * slotsize);
      }
      std::vector<char>().swap(store.fields[index]);
    }
    // The initials once the encoding is known, from the slots in place.
    const fieldtables into{{tablesof[0], tablesof[1], tablesof[2]},
                           writer.initials(),
                           writer.encoding().unicodenames()};
    for (int record = firstrow[at]; record < firstrow[at] + store.rows; ++record) {
      setinitials(into, record);
    }
  });
  for (std::size_t at = 0; at < pieces; ++at) {
    writer.addlongwords(stores[at].kept, firstrow[at]);
  }
  writer.setfilled(static_cast<int>(rows));

  // The reports in file order: the file's own notes, the lines that are not
  // valid UTF-8, then each stretch's, their line numbers counted from the
  // stretch's first line (the LFs before a stretch are counted only for a
  // report that needs them).
  const std::string path(shownname);
  std::vector<std::string> lines;
  std::int64_t count = 0;
  std::int64_t withoutphone = 0;
  const auto add = [&](std::string line) {
    if (++count <= reportlimit) {
      lines.push_back(std::move(line));
    }
  };
  for (const std::string& note : book.notes) {
    add(path + ": " + note);
  }
  for (const std::int64_t line : book.invalidlines) {
    add(path + " line " + std::to_string(line) + ": not valid UTF-8");
  }
  count += book.invalidcount - static_cast<std::int64_t>(book.invalidlines.size());
  std::int64_t linesbefore = book.firstline - 1;
  std::string lastcut;
  for (std::size_t at = 0; at < pieces; ++at) {
    rowstore& store = stores[at];
    // The same cut repeated by the first rows of a stretch, as a person's
    // every phone repeats it, is reported once, as one stretch reports it.
    if (!store.firstcut.empty() && store.firstcut == lastcut) {
      --store.log.count;
      if (store.firstcutat >= 0) {
        store.log.notes.erase(store.log.notes.begin() + store.firstcutat);
      }
    }
    if (!store.lastcut.empty()) {
      lastcut = store.lastcut;
    }
    for (const contactnote& note : store.log.notes) {
      add(note.line > 0
              ? path + " line " + std::to_string(note.line + linesbefore) + ": " + note.text
              : path + ": " + note.text);
    }
    count += stores[at].log.count - static_cast<std::int64_t>(stores[at].log.notes.size());
    withoutphone += stores[at].withoutphone;
    if (at + 1 < pieces && count < reportlimit) {
      linesbefore += linesin(pieceof(at));
    }
  }
  writecontactreports(lines, count, withoutphone, reader.unit, shownname, out, speaker);
  return tables;
}

}  // namespace telquin
