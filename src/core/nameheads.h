// The head of a folded joined name: its first two bytes, from which the
// initials are made, read for most names from tables that the compiler
// makes from the fold tables and the rules of composition, and for the
// others from the walk of their whole fold.
#pragma once

namespace telquin {

// The first two bytes of the folded joined name "first second" (0 where it
// is shorter), from which its initials are made.
void foldedhead(const char* first, const char* second, unsigned char (&head)[2]);

}  // namespace telquin
