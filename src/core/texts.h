// The program's own texts that more than one part writes or shows, each in
// one place: the prompts, the dialogue's messages, and the word for a count
// of people.
#pragma once

namespace telquin {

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

// What is shown, after two line ends, when the default list cannot be read.
inline constexpr char missinglisttext[] = "***TelquinList phone number list is missing***";

// The tables for the list cannot be had.
inline constexpr char memorytext[] =
    "***Not enough memory to load the TelquinList phone number list***";

// "person" for one, "people" for any other count.
constexpr const char* peopleword(long long count) { return count == 1 ? "person" : "people"; }

}  // namespace telquin
