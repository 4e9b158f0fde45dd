// The history file: the searches typed at the terminal, kept between runs
// where the user asks for it (TELQUIN_HISTORY, --history), one a line, the
// newest last. The file is private: created with mode 0600 (a folder made
// for it 0700), never read or written through a symbolic link. Programs
// that save at once take turns under a lock on FILE.lock, and each reads
// the file again before it writes a new one beside it and renames it over,
// so that neither the file nor a line of either is lost.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace telquin {

// The most lines the file keeps, the newest.
inline constexpr std::size_t historyfilelines = 1000;

// The lines of the file at path, the newest last: none when it does not
// exist. When it cannot be read, problem says why in one line and the
// lines are none.
std::vector<std::string> readhistory(const std::string& path, std::string& problem);

// Adds fresh (the newest last) to the file at path, under the lock: the
// file read again, fresh appended, a line that repeats the one before it
// and empty lines dropped, the newest historyfilelines kept. False, with
// problem saying why in one line, when it cannot be written; the file is
// then as it was.
bool appendhistory(const std::string& path, const std::vector<std::string>& fresh,
                   std::string& problem);

// The lines kept of earlier followed by fresh, as the file keeps them: no
// empty line, no line twice in a row, at most limit, the newest.
std::vector<std::string> mergedhistory(std::vector<std::string> earlier,
                                       const std::vector<std::string>& fresh, std::size_t limit);

}  // namespace telquin
