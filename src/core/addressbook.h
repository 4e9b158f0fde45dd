// Address books among lists: whether an open list is a vCard or a CSV file,
// by what the command line says or else by its first line that is not
// blank (once a UTF-16 file is turned into UTF-8), its bytes turned into
// UTF-8, and its loading by the reader of its kind.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include "listfile.h"
#include "listform.h"
#include "phonetables.h"
#include "texts.h"

namespace telquin {

enum class bookkind { none, vcard, csv };

// What the open list is: none for a list of three words a line, which the
// list's own loading reads.
bookkind addressbookof(const listfile& list, const listform& form);

// Loads the open list as an address book of kind kind on workers workers,
// its reports on out in speaker's form naming it shownname; null when the
// tables cannot be had. aftercount runs once its bytes are read, as the
// list's loading runs it after the count.
std::unique_ptr<phonetables> loadaddressbook(const listfile& list, bookkind kind,
                                             const listform& form, int workers,
                                             const char* shownname, std::FILE* out, voice speaker,
                                             const std::function<void()>& aftercount);

}  // namespace telquin
