// The loading of an address book: the rows of each stretch in buffers of
// their own, then copied into the tables in file order, and the reports.
#include "contactload.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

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

// The rows of one stretch as the reader handed them on: each field's
// length (four bytes) and bytes, three a row, in a piece of memory made as
// the tables are, not cleared first; they are stored into the tables' slots
// once every stretch is read and the tables are made for all of them.
struct rowstore {
  std::unique_ptr<char[]> arena;
  std::size_t used = 0;
  std::size_t room = 0;
  int rows = 0;
  bool beyondascii = false;  // a field has a byte from 0x80 up
  longwords kept;            // the long words, by the stretch's own records
  notelog log;
  std::int64_t withoutphone = 0;
  // The first and the last report of a cut field, and where the first is
  // among the notes (-1 when it is beyond them), for the merge, which drops
  // the first where it repeats the last of the stretches before.
  std::string firstcut, lastcut;
  int firstcutat = -1;
};

// Whether a byte of the field is from 0x80 up, looked at a word at a time.
bool hashighbytes(const char* bytes, std::size_t size) {
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    high |= word;
  }
  for (; at < size; ++at) {
    high |= static_cast<unsigned char>(bytes[at]);
  }
  return (high & highbits) != 0;
}

// The bytes of a field of more than 39 bytes that its slot shows: 39
// characters where it is valid UTF-8, else 39 bytes, as a list cuts its
// words; bycharacters says which.
std::size_t cutlength(std::string_view field, bool& bycharacters) {
  utf8check check;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(field.data());
  check.feed(bytes, bytes + field.size());
  check.finish();
  bycharacters = check.valid();
  return bycharacters ? firstcharacters(field.data(), field.data() + field.size(), wordlimit).bytes
                      : static_cast<std::size_t>(wordlimit);
}

// The bytes of text as a slot stores them: '_' and '-' as spaces.
std::string storedform(std::string_view text) {
  std::string stored(text.size(), '\0');
  std::transform(text.begin(), text.end(), stored.begin(),
                 [](char c) { return static_cast<char>(storedas(static_cast<unsigned char>(c))); });
  return stored;
}

// Stores field, cut as its slot shows it, in slot as a list stores a word:
// '_' and '-' as spaces, one of more bytes than the slot holds kept apart.
void storefield(std::string_view field, char* slot, int record, int index, longwords& kept) {
  const std::size_t size = field.size();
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
    return;
  }
  // Cut already to 39 characters of more bytes than the slot holds: kept
  // whole apart, its slot holding its start.
  const std::string whole = storedform(field);
  kept.keep(record, index, whole.data(), whole.size());
  const auto* const word = reinterpret_cast<const unsigned char*>(slot);
  slot[wholecut(word, wordlimit - 1, word + wordlimit - 1)] = '\0';
  slot[wordlimit] = phonetables::longmark;
}

// Stores the rows of a stretch into the tables from record first on, and
// sets their initials.
void storerows(rowstore& store, const tablewriter& tables, int first) {
  char* const fields[3] = {tables.firstname(), tables.surname(), tables.phone()};
  const fieldtables into{
      {fields[0], fields[1], fields[2]}, tables.initials(), tables.encoding().unicodenames()};
  const char* at = store.arena.get();
  for (int row = 0; row < store.rows; ++row) {
    for (int index = 0; index < 3; ++index) {
      std::uint32_t length;
      std::memcpy(&length, at, sizeof length);
      storefield(std::string_view(at + sizeof length, length),
                 fields[index] + phonetables::slotat(first + row), row, index, store.kept);
      at += sizeof length + length;
    }
    setinitials(into, first + row);
  }
  store.arena.reset();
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
  return storedform(field.substr(0, size));
}

// The sink of one stretch: its rows into its store.
class storesink final : public contactsink {
 public:
  storesink(rowstore& store, const contactreader& reader, std::size_t bytes)
      : store_(store), reader_(reader) {
    // The rows take about the bytes of the file: room for as many spares
    // most of the growing, and the room no row takes is never touched.
    grow(bytes + 4096);
  }

  void row(std::string_view first, std::string_view surname, std::string_view phone) override {
    if (store_.rows == std::numeric_limits<int>::max()) {
      return;
    }
    const std::string_view fields[3] = {first, surname, phone};
    // A field longer than a slot is kept as far as it is shown: its first
    // 39 characters, or 39 bytes where it is not UTF-8.
    std::size_t lengths[3];
    bool cut[3] = {false, false, false};
    bool bycharacters[3] = {true, true, true};
    for (int index = 0; index < 3; ++index) {
      lengths[index] = fields[index].size();
      if (lengths[index] > wordlimit) {
        lengths[index] = cutlength(fields[index], bycharacters[index]);
        cut[index] = lengths[index] < fields[index].size();
      }
    }
    const std::size_t needed = 3 * sizeof(std::uint32_t) + lengths[0] + lengths[1] + lengths[2];
    if (store_.room - store_.used < needed) {
      grow(std::max(2 * store_.room, store_.used + needed));
    }
    char* at = store_.arena.get() + store_.used;
    for (int index = 0; index < 3; ++index) {
      const auto length = static_cast<std::uint32_t>(lengths[index]);
      std::memcpy(at, &length, sizeof length);
      std::memcpy(at + sizeof length, fields[index].data(), length);
      if (!store_.beyondascii && hashighbytes(at + sizeof length, length)) {
        store_.beyondascii = true;
      }
      at += sizeof length + length;
    }
    store_.used = static_cast<std::size_t>(at - store_.arena.get());
    ++store_.rows;
    for (int index = 0; index < 3; ++index) {
      if (cut[index]) {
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
  void grow(std::size_t bytes) {
    std::unique_ptr<char[]> larger = createtable(bytes);
    if (!larger) {
      throw std::bad_alloc();
    }
    if (store_.used > 0) {
      std::memcpy(larger.get(), store_.arena.get(), store_.used);
    }
    store_.arena = std::move(larger);
    store_.room = bytes;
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
};

// The stretches of the text, a worker each.
struct stretches {
  std::string_view text;
  std::vector<std::size_t> starts;  // where each begins, the first at 0

  std::size_t size() const { return starts.size(); }
  std::string_view operator[](std::size_t at) const {
    const std::size_t end = at + 1 < starts.size() ? starts[at + 1] : text.size();
    return text.substr(starts[at], end - starts[at]);
  }
};

stretches stretchesof(const contacttext& book, const contactreader& reader, int workers) {
  stretches parts{book.text, {}};
  if (workers > 1 && reader.borders) {
    parts.starts = reader.borders(book.text, workers);
  }
  std::vector<std::size_t>& starts = parts.starts;
  starts.push_back(0);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  while (starts.size() > 1 && starts.back() >= book.text.size()) {
    starts.pop_back();
  }
  return parts;
}

std::int64_t linesin(std::string_view text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The tables for the rows of every stretch, filled a worker a stretch; null
// when they cannot be had.
std::unique_ptr<phonetables> tablesfor(std::vector<rowstore>& stores, const contacttext& book) {
  std::int64_t rows = 0;
  bool beyondascii = false;
  for (const rowstore& store : stores) {
    rows += store.rows;
    beyondascii = beyondascii || store.beyondascii;
  }
  if (rows > std::numeric_limits<int>::max()) {
    return nullptr;
  }
  listencoding encoding;
  encoding.utf8 = true;
  // The names' own bytes decide, not the file's: a quoted-printable card
  // of ASCII holds names beyond it.
  encoding.ascii = !beyondascii;
  encoding.hasinvalidlines = book.invalidcount > 0;
  auto tables = std::make_unique<phonetables>(static_cast<int>(rows), encoding);
  if (!tables->created()) {
    return nullptr;
  }
  const tablewriter writer(*tables);
  std::vector<int> firstrow(stores.size(), 0);
  for (std::size_t at = 1; at < stores.size(); ++at) {
    firstrow[at] = firstrow[at - 1] + stores[at - 1].rows;
  }
  runonworkers(static_cast<int>(stores.size()), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    storerows(stores[at], writer, firstrow[at]);
  });
  for (std::size_t at = 0; at < stores.size(); ++at) {
    writer.addlongwords(stores[at].kept, firstrow[at]);
  }
  writer.setfilled(static_cast<int>(rows));
  return tables;
}

// The reports of a load in file order, as far as reportlimit, and how many
// there are.
class reportlines {
 public:
  explicit reportlines(const char* path) : path_(path) {}

  void add(std::int64_t line, const std::string& text) {
    if (++count_ <= reportlimit) {
      lines_.push_back(line > 0 ? path_ + " line " + std::to_string(line) + ": " + text
                                : path_ + ": " + text);
    }
  }
  // Counts more reports that are not written one by one.
  void addcount(std::int64_t more) { count_ += more; }
  bool full() const { return count_ >= reportlimit; }

  // Writes them: one by one, then how many more there were, then the count
  // of those without a phone; the dialogue puts a blank line after them, a
  // command the program's name before each line.
  void write(std::int64_t withoutphone, const char* unit, std::FILE* out, voice speaker) const {
    const char* const prefix = speaker == voice::command ? commandprefix : "";
    for (const std::string& line : lines_) {
      std::fprintf(out, "%s%s\n", prefix, line.c_str());
    }
    if (count_ > reportlimit) {
      std::fprintf(out, "%s%s: %lld more line%s with problems\n", prefix, path_.c_str(),
                   static_cast<long long>(count_ - reportlimit),
                   count_ - reportlimit == 1 ? "" : "s");
    }
    if (withoutphone > 0) {
      std::fprintf(out, "%s%s: %lld %s%s without a phone number\n", prefix, path_.c_str(),
                   static_cast<long long>(withoutphone), unit, withoutphone == 1 ? "" : "s");
    }
    if ((count_ > 0 || withoutphone > 0) && speaker == voice::dialogue) {
      std::fputc('\n', out);
    }
  }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::int64_t count_ = 0;
};

// The same cut repeated by the first rows of a stretch, as a person's every
// phone repeats it, is reported once, as one stretch reports it.
void droprepeatedcut(rowstore& store, std::string& lastcut) {
  if (!store.firstcut.empty() && store.firstcut == lastcut) {
    --store.log.count;
    if (store.firstcutat >= 0) {
      store.log.notes.erase(store.log.notes.begin() + store.firstcutat);
    }
  }
  if (!store.lastcut.empty()) {
    lastcut = store.lastcut;
  }
}

// Writes the reports in file order: the file's own notes, the lines that
// are not valid UTF-8, then each stretch's, their line numbers counted from
// the stretch's first line. The lines before a stretch are counted only for
// a report of a line in it that is written: a book without problems is
// never counted.
void report(const contacttext& book, const stretches& parts, std::vector<rowstore>& stores,
            const contactreader& reader, const char* path, std::FILE* out, voice speaker) {
  reportlines lines(path);
  for (const std::string& note : book.notes) {
    lines.add(0, note);
  }
  for (const std::int64_t line : book.invalidlines) {
    lines.add(line, "not valid UTF-8");
  }
  lines.addcount(book.invalidcount - static_cast<std::int64_t>(book.invalidlines.size()));
  std::int64_t linesbefore = book.firstline - 1;
  std::size_t countedto = 0;
  std::int64_t withoutphone = 0;
  std::string lastcut;
  for (std::size_t at = 0; at < stores.size(); ++at) {
    rowstore& store = stores[at];
    droprepeatedcut(store, lastcut);
    for (const contactnote& note : store.log.notes) {
      if (note.line > 0 && !lines.full()) {
        for (; countedto < at; ++countedto) {
          linesbefore += linesin(parts[countedto]);
        }
      }
      lines.add(note.line > 0 ? note.line + linesbefore : 0, note.text);
    }
    lines.addcount(store.log.count - static_cast<std::int64_t>(store.log.notes.size()));
    withoutphone += store.withoutphone;
  }
  lines.write(withoutphone, reader.unit, out, speaker);
}

}  // namespace

std::unique_ptr<phonetables> loadcontacts(const contacttext& book, const contactreader& reader,
                                          int workers, const char* shownname, std::FILE* out,
                                          voice speaker) {
  const stretches parts = stretchesof(book, reader, workers);
  std::vector<rowstore> stores(parts.size());
  runonworkers(static_cast<int>(parts.size()), [&](int worker) {
    const auto at = static_cast<std::size_t>(worker);
    storesink sink(stores[at], reader, parts[at].size());
    reader.read(parts[at], 1, sink);
  });
  std::unique_ptr<phonetables> tables = tablesfor(stores, book);
  if (tables) {
    report(book, parts, stores, reader, shownname, out, speaker);
  }
  return tables;
}

}  // namespace telquin
