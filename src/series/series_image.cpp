/*
 * Brings a series image into memory, from a file or from a caller's bytes, and passes both through
 * the same checks. The buffer has the full image length and starts as zeros, while size counts
 * only the bytes really supplied. A failure is reported in state, and the image may still hold
 * data then, so callers must look at state first.
 */
#include "series_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr size_t BLOCK_BYTES = 2767;
constexpr int BLOCK_COUNT = 22;
static_assert(BLOCK_BYTES * BLOCK_COUNT == SERIES_IMAGE_SIZE);

series_load checked(series_load loaded, series_checks checks) {
    const uint8_t* image = loaded.image.data();
    // The count of bytes supplied is passed, not the buffer's length, so terms lying in the zero
    // padding are refused. The plausibility test runs only after the layout holds, because it
    // follows the index.
    if (!series_image_valid(image, loaded.image.size) ||
        (checks == series_checks::all && !series_image_plausible(image)))
        loaded.state = status::failure(status_code::file_failed, "not a usable series file");
    return loaded;
}

}  // namespace

series_load load_series(const char* path, series_checks checks) {
    series_load loaded;
    // O_NONBLOCK lets the open of a pipe without a writer return at once; the fstat below then
    // refuses it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        loaded.state = status::failure(status_code::file_missing, std::strerror(errno));
        return loaded;
    }
    struct stat st;
    const bool stated = fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        const bool folder = stated && S_ISDIR(st.st_mode);
        close(fd);
        loaded.state = status::failure(folder ? status_code::file_missing : status_code::file_failed,
                                       folder ? "a folder" : "not a regular file");
        return loaded;
    }
    loaded.image.device = static_cast<uint64_t>(st.st_dev);
    loaded.image.inode = static_cast<uint64_t>(st.st_ino);
    loaded.image.bytes.assign(SERIES_IMAGE_SIZE, 0);
    for (int k = 0; k < BLOCK_COUNT; ++k) {
        size_t got = 0;
        while (got < BLOCK_BYTES) {
            const ssize_t n = read(fd, loaded.image.bytes.data() + k * BLOCK_BYTES + got, BLOCK_BYTES - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Saved before close, which may change errno.
                const int error = errno;
                close(fd);
                loaded.state = status::failure(status_code::file_failed, std::strerror(error));
                return loaded;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        loaded.image.size += got;
        // A short block means the end of the file: 6000 bytes arrive as 2767 + 2767 + 466, and
        // size ends at 6000.
        if (got < BLOCK_BYTES) break;
    }
    close(fd);
    return checked(std::move(loaded), checks);
}

series_load load_series_bytes(const uint8_t* data, size_t size, series_checks checks) {
    series_load loaded;
    loaded.image.bytes.assign(SERIES_IMAGE_SIZE, 0);
    loaded.image.size = size < SERIES_IMAGE_SIZE ? size : SERIES_IMAGE_SIZE;
    // With size 0 the copy is skipped, so data may be null then.
    if (loaded.image.size) std::memcpy(loaded.image.bytes.data(), data, loaded.image.size);
    return checked(std::move(loaded), checks);
}
