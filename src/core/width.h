// The columns a terminal gives the names of a UTF-8 list, by the East Asian
// width and the general category of each character, from the generated
// tables.
#pragma once

#include <cstddef>

namespace telquin {

// The columns a terminal gives the length bytes of field: two for an East
// Asian wide or fullwidth character, none for a combining mark, one for any
// other; a field that is not valid UTF-8 takes one column a byte.
std::size_t displaywidth(const char* field, std::size_t length);

}  // namespace telquin
