// The record file (option -r): 5-byte records of the reported contacts, appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "event.h"
#include "run_context.h"

// The record, 5 bytes.
//   bytes 0-3  minutes from J2000.0, signed 32-bit little-endian, truncated toward zero
//   byte 4     satellite << 3 | flags & 7: bits 0-1 kind, bit 2 start, bits 3-5 satellite
constexpr int PACKED_EVENT_BYTES = 5;
void pack_event(const event_record* record, uint8_t* bytes);

// Appends bytes with one write; a failed write is undone by cutting the file back to its
// length before it. Returns false when the bytes could not be written.
bool append_records(FILE* file, const uint8_t* bytes, size_t size);

int write_records(FILE* out, const run_context& run);
