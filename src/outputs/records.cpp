#include "records.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "constants.h"
#include "messages.h"
#include "output_table.h"

void pack_event(const event_record* record, uint8_t* bytes) {
    const int32_t minutes = static_cast<int32_t>((record->jd - J2000) * MINUTES_PER_DAY);
    const uint32_t u = static_cast<uint32_t>(minutes);
    bytes[0] = static_cast<uint8_t>(u);
    bytes[1] = static_cast<uint8_t>(u >> 8);
    bytes[2] = static_cast<uint8_t>(u >> 16);
    bytes[3] = static_cast<uint8_t>(u >> 24);
    bytes[4] = static_cast<uint8_t>((record->satellite << 3) | (record->flags & 7));
}

bool append_records(FILE* file, const uint8_t* bytes, size_t size) {
    if (size == 0) return true;
    struct stat before;
    const int fd = fileno(file);
    if (fstat(fd, &before) != 0) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
    if (!written) {
        std::clearerr(file);
        if (ftruncate(fd, before.st_size) != 0) return false;
    }
    return written;
}

int write_records(FILE* out, const run_context& run) {
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(PACKED_EVENT_BYTES * (static_cast<size_t>(run.event_count) + 1)));
    if (!bytes) return OUTPUT_WRITE_FAILED;
    size_t size = 0;
    for (int32_t n = 0; n < run.event_count; ++n) {
        if (!run.reported[n]) continue;
        pack_event(&run.event_table[n], bytes + size);
        size += PACKED_EVENT_BYTES;
    }
    const bool written = append_records(out, bytes, size);
    std::free(bytes);
    return written ? OUTPUT_OK : OUTPUT_WRITE_FAILED;
}

extern const output_writer RECORD_OUTPUT = {'r',          "ab",         MSG_APPENDING,    MSG_RECORD_OPEN,
                                            MSG_RECORD_WRITE, MSG_RECORD_CLOSE, write_records};
