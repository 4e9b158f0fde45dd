// The vCard reader (versions 2.1, 3.0 and 4.0): turns the cards of an
// address book into rows of a contact sink, one for every TEL of a card,
// with the name from N, else FN, else ORG. It reads any bytes without
// assuming they are valid UTF-8, and knows nothing of the tables: the sink
// cuts and stores what it is given.
//
// What it does with what the formats leave open:
// - a card ends at END:VCARD; a BEGIN:VCARD line (at a line start, any
//   case, nothing but white space after it) always starts a new card, so
//   that a card still open there is unreadable ("no END:VCARD"). A card that
//   2.1 or 3.0 embeds on lines of its own (AGENT) is read as a card of its
//   own, and the card around it is reported;
// - text outside the cards that is not blank is reported once for each
//   stretch between two cards, at its first line ("text outside a card");
// - blank lines are ignored everywhere;
// - a card with neither N nor FN takes the first component of ORG as its
//   surname, with an empty first name, as a one-word FN does: a company is
//   listed by its name;
// - \n in a value is shown as a space; a TEL that is empty gives no row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "contactsink.h"

namespace telquin {

// Whether the first line of text that is not blank (after a UTF-8 byte
// order mark) is BEGIN:VCARD, in any case, with nothing but white space
// after it.
bool beginsvcards(std::string_view text);

// Reads every card of text into sink; firstline is the number of text's
// first line in the file. Lines end in LF or CRLF; a UTF-8 byte order mark
// at the start is skipped.
void readvcards(std::string_view text, std::int64_t firstline, contactsink& sink);

// The offset of the first line that starts at or after from and is a
// BEGIN:VCARD line, or text.size(). Reading text in pieces split at such
// offsets gives the same calls of the sink as reading it whole.
std::size_t nextcardstart(std::string_view text, std::size_t from);

}  // namespace telquin
