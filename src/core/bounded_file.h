// The one reading of an input file (the observation, the radio table, the leap-second
// table, an SPK file): a regular file of bounded size, read whole, without waiting on a
// pipe or a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "status.h"

// The bytes of the file at path into *bytes (emptied first).
//   path   the file's name; opened without waiting for a writer, so that a FIFO is refused
//          at once rather than waited on
//   limit  the most bytes the file may hold
// Returns ok, or:
//   file_missing  it cannot be opened (the reason is the system's, "No such file or
//                 directory"), or it is a folder ("Is a directory")
//   file_failed   "it is not a regular file" (a FIFO, a device such as /dev/zero, a
//                 socket), "it is larger than N bytes", or the system's reason for a
//                 failed read
// The reason does not name the file: the caller does.
status read_bounded_file(const std::string& path, uint64_t limit, std::string* bytes);
status read_bounded_file(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes);
