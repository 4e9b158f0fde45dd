// The extended grapheme clusters of UTF-8 text (UAX #29), the units a line
// editor moves its cursor and deletes by: where the cluster that begins at
// an offset ends, where the one that ends at an offset begins, and whether
// an offset is a boundary. Rules GB1 to GB13 and GB999, from the tables that
// tools/unicodetables.cpp makes at build time from the Unicode Character
// Database (Grapheme_Cluster_Break, Extended_Pictographic and, from 15.1 on,
// Indic_Conjunct_Break). The tables are our own rather than utf8proc's
// grapheme breaks, so that the program gains no run-time library (utf8proc
// is used by the tests only, and the Windows build has none). A byte that
// begins no valid UTF-8 character is a cluster of its own, one byte long.
// Offsets are taken to lie on boundaries; nothing is allocated.
#pragma once

#include <cstddef>

namespace telquin {

// The offset where the cluster that begins at at ends (length when at is at
// or past the end).
std::size_t nextclusterend(const char* text, std::size_t length, std::size_t at);

// The offset where the cluster that ends at at begins (0 when at is 0).
std::size_t previousclusterstart(const char* text, std::size_t length, std::size_t at);

// Whether a cluster boundary is at the offset at, seen in the whole text:
// always at 0 and at length.
bool isclusterboundary(const char* text, std::size_t length, std::size_t at);

}  // namespace telquin
