/*
 * Builds an SPK file as one block of bytes in memory, and separately puts a block of bytes on
 * disk. spk_file_bytes walks the segments twice: first to fix where each begins, because the
 * summaries ahead of the data quote those addresses, then to fill the records through the put_
 * helpers. Both passes must agree that a segment takes its doubles plus four. write_replacing
 * knows nothing of the format and would store any bytes.
 */
#include "spk_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bit_cast.h"

namespace {

constexpr size_t RECORD_BYTES = 1024;
constexpr size_t RECORD_DOUBLES = 128;
// Six 4-byte integers fill 3 doubles, hence 2 + 3 = 5. With the three control doubles, 25
// summaries fill a record exactly: 3 + 25 * 5 = 128.
constexpr size_t SUMMARY_DOUBLES = 5;        // ND = 2 doubles and NI = 6 integers
constexpr size_t SUMMARIES_PER_RECORD = 25;  // after NEXT, PREV, NSUM
constexpr size_t NAME_BYTES = 40;            // a summary's size in characters
// Holds a NUL in its middle, so it must be copied by its count of 28 and not as a C string; the
// 29th byte is the terminator.
constexpr char FTP_STRING[29] = "FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP";

// Shifts the bytes out lowest first, so the file is little-endian whatever the host's own order.
void put_u32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
void put_int(uint8_t* p, int32_t v) { put_u32(p, bit_cast_of<uint32_t>(v)); }
void put_double(uint8_t* p, double v) {
    const uint64_t bits = bit_cast_of<uint64_t>(v);
    for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(bits >> (8 * k));
}
// Blank-padded with no terminator; text longer than width is cut.
void put_text(uint8_t* p, const std::string& text, size_t width) {
    std::memset(p, ' ', width);
    std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace

std::vector<uint8_t> spk_file_bytes(const std::vector<spk_writer_segment>& segments, const std::string& internal_name) {
    // Record 1 the file record; then a summary record and its name record for each 25
    // segments; then the segments' doubles, each ending with its trailer.
    const size_t summary_records = (segments.size() + SUMMARIES_PER_RECORD - 1) / SUMMARIES_PER_RECORD;
    // Addresses count doubles from 1 through the whole file. One segment needs one summary record,
    // so its data begin at (1 + 2) * 128 + 1 = 385, the start of record 4.
    size_t address = (1 + 2 * summary_records) * RECORD_DOUBLES + 1;  // the first segment's
    std::vector<size_t> begins;
    for (const spk_writer_segment& s : segments) {
        begins.push_back(address);
        address += s.records.size() + 4;
    }
    const size_t records = (address - 1 + RECORD_DOUBLES - 1) / RECORD_DOUBLES;
    // The zeros also serve as the unused summary slots and the padding after the last segment.
    std::vector<uint8_t> bytes(records * RECORD_BYTES, 0);
    uint8_t* file_record = bytes.data();
    put_text(file_record, "DAF/SPK", 8);
    put_int(file_record + 8, 2);
    put_int(file_record + 12, 6);
    put_text(file_record + 16, internal_name, 60);
    put_int(file_record + 76, 2);                                              // FWARD
    put_int(file_record + 80, static_cast<int32_t>(2 * summary_records));      // BWARD
    // After the loop above, address is the first one past the last trailer.
    put_int(file_record + 84, static_cast<int32_t>(address));                  // FREE
    put_text(file_record + 88, "LTL-IEEE", 8);
    std::memcpy(file_record + 699, FTP_STRING, 28);
    for (size_t r = 0; r < summary_records; ++r) {
        uint8_t* summary = bytes.data() + (1 + 2 * r) * RECORD_BYTES;
        uint8_t* names = summary + RECORD_BYTES;
        std::memset(names, ' ', RECORD_BYTES);
        const size_t first = r * SUMMARIES_PER_RECORD;
        const size_t count = segments.size() - first < SUMMARIES_PER_RECORD ? segments.size() - first : SUMMARIES_PER_RECORD;
        // Records are numbered from 1 and summary r is record 2r + 2, so its neighbours are 2r + 4
        // and 2r; 0 marks either end of the chain. With 26 segments, record 2 points on to 4 and
        // record 4 back to 2.
        put_double(summary, r + 1 < summary_records ? static_cast<double>(2 * r + 4) : 0.0);  // NEXT
        put_double(summary + 8, r > 0 ? static_cast<double>(2 * r) : 0.0);                  // PREV
        put_double(summary + 16, static_cast<double>(count));                                // NSUM
        for (size_t k = 0; k < count; ++k) {
            const spk_writer_segment& s = segments[first + k];
            uint8_t* at = summary + (3 + k * SUMMARY_DOUBLES) * 8;
            put_double(at, s.first_et);
            put_double(at + 8, s.last_et);
            put_int(at + 16, s.target);
            put_int(at + 20, s.centre);
            put_int(at + 24, s.frame);
            put_int(at + 28, 2);
            put_int(at + 32, static_cast<int32_t>(begins[first + k]));
            // The end address is inclusive and takes in the four trailer doubles.
            put_int(at + 36, static_cast<int32_t>(begins[first + k] + s.records.size() + 4 - 1));
            put_text(names + k * NAME_BYTES, s.name, NAME_BYTES);
        }
    }
    for (size_t k = 0; k < segments.size(); ++k) {
        const spk_writer_segment& s = segments[k];
        uint8_t* at = bytes.data() + (begins[k] - 1) * 8;
        for (double v : s.records) {
            put_double(at, v);
            at += 8;
        }
        const double record_size = 2.0 + 3.0 * s.coefficients;
        put_double(at, s.init);
        put_double(at + 8, s.interval);
        put_double(at + 16, record_size);
        // The number of records: 440 doubles at 14 coefficients give 440 / 44 = 10. The segment
        // must hold whole records for this to be an integer.
        put_double(at + 24, static_cast<double>(s.records.size()) / record_size);
    }
    return bytes;
}

status write_replacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    // In the same directory as path, so that the rename stays within one filesystem.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return status::failure(status_code::file_failed, path + ": cannot write beside it (" + std::strerror(errno) + ")");
    size_t done = 0;
    // A write may take fewer bytes than asked, so each goes on from done; an interrupted one is
    // retried.
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
    const int error = errno;
    // The mode the umask leaves, as any new file of the user's.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once; it belongs to the whole
    // process.
    umask(mask);
    // mkstemp makes the file private to its owner; a mask of 022 turns it into 0644. The fsync
    // comes before the rename so that path does not come to name data still unwritten.
    const bool written = done == bytes.size() && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when writing failed.
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int why = written ? errno : error;
        std::remove(temporary.c_str());
        return status::failure(status_code::file_failed, path + ": cannot be written (" + std::strerror(why) + ")");
    }
    return {};
}
