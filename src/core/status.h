// The status that a computation returns inside its result: what went wrong, if anything,
// and in words for the person running the program. A result carries one; nothing below the
// application prints it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

enum class status_code : int16_t {
    ok = 0,
    not_converged,   // the iterations ran out before the tolerance was met
    room_exhausted,  // the caller's room was too small for every result
    file_missing,    // no such file
    file_failed,     // a data or ephemeris file gave no answer, or a wrong one
    bad_input,       // what the user gave cannot be used (an observation the fit cannot read)
};

struct status {
    status_code code = status_code::ok;
    std::string reason;  // empty when ok; else names the file or the cause

    bool ok() const { return code == status_code::ok; }
    static status failure(status_code code, std::string reason) { return {code, std::move(reason)}; }
};

// What a search that writes into the caller's room gives: how many it wrote, and how it
// ended (room_exhausted: a result did not fit, and the search stopped there).
struct count_result {
    int32_t count = 0;
    status state;
    bool full() const { return state.code == status_code::room_exhausted; }
    static count_result filled(int32_t count) { return {count, {status_code::room_exhausted, "the room is full"}}; }
};
