// Phone tables filled with one byte before a load, so that a test sees which
// bytes the loading wrote and which it left.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "bounds.h"
#include "phonetables.h"

namespace telquin::testing {

inline void filltables(phonetables& tables, char byte) {
  const tablewriter writer(tables);
  const auto records = static_cast<std::size_t>(tables.numpeople());
  for (char* table : {writer.firstname(), writer.surname(), writer.phone()}) {
    std::memset(table, byte, records * slotsize);
  }
  std::memset(writer.initials(), byte, phonetables::initialsbytes(tables.numpeople()));
}

}  // namespace telquin::testing
