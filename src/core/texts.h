// The program's own texts that more than one part writes or shows, each in
// one place: the prompts, the messages and the two forms they take, and the
// word for a count of people.
#pragma once

#include <string>

namespace telquin {

// Who says a message: the dialogue, in its own words on standard output, or
// a search by name, which says everything on standard error as a command
// does, each line after the program's name.
enum class voice { dialogue, command };

// What begins every line that a search by name writes on standard error.
inline constexpr char commandprefix[] = "telquin: ";

// The search prompt, after which the typed line follows on the same line.
inline constexpr char searchprompt[] = "Enter a part of the name: ";

// The repeat prompt without its line ends: the dialogue writes it after a
// search, and the key wait shows it again after a stop and continue.
inline constexpr char keyprompt[] = "Press any key to try again, or 'Q' to quit";

// A search that found nobody.
inline constexpr char nomatchestext[] = "** No matches **";

// A typed line over the limit: the dialogue ends after one key.
inline constexpr char toolongtext[] =
    "Search string too long!  Re-start the program and stop messing around!";

// The default list cannot be read.
inline constexpr char missinglisttext[] = "TelquinList phone number list is missing";

// The tables for the list cannot be had.
inline constexpr char memorytext[] = "Not enough memory to load the TelquinList phone number list";

// A failure that ends the program as speaker says it, without a line end:
// the dialogue between three stars on each side, a command after its name.
inline std::string failuretext(voice speaker, const std::string& text) {
  return speaker == voice::dialogue ? "***" + text + "***" : commandprefix + text;
}

// "person" for one, "people" for any other count.
constexpr const char* peopleword(long long count) { return count == 1 ? "person" : "people"; }

}  // namespace telquin
