#include "bounded_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Bytes>
status read_into(const std::string& path, uint64_t limit, Bytes* bytes) {
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return status::failure(status_code::file_missing, std::strerror(errno));
    struct stat st;
    status said;
    if (::fstat(fd, &st) != 0) said = status::failure(status_code::file_failed, std::strerror(errno));
    else if (S_ISDIR(st.st_mode)) said = status::failure(status_code::file_missing, std::strerror(EISDIR));
    else if (!S_ISREG(st.st_mode)) said = status::failure(status_code::file_failed, "it is not a regular file");
    const std::string too_large = "it is larger than " + std::to_string(limit) + " bytes";
    if (said.ok() && static_cast<uint64_t>(st.st_size) > limit)
        said = status::failure(status_code::file_failed, too_large);
    if (said.ok() && static_cast<uint64_t>(st.st_size) > bytes->max_size())
        said = status::failure(status_code::file_failed, std::strerror(EFBIG));
    if (said.ok()) bytes->reserve(static_cast<size_t>(st.st_size));
    // To the end, which may come before or after the size fstat gave (a file being written).
    char block[65536];
    while (said.ok()) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) said = status::failure(status_code::file_failed, std::strerror(errno));
        if (n <= 0) break;
        if (bytes->size() + static_cast<uint64_t>(n) > limit) said = status::failure(status_code::file_failed, too_large);
        else bytes->insert(bytes->end(), block, block + n);
    }
    ::close(fd);
    if (!said.ok()) Bytes().swap(*bytes);
    return said;
}

}  // namespace

status read_bounded_file(const std::string& path, uint64_t limit, std::string* bytes) {
    return read_into(path, limit, bytes);
}

status read_bounded_file(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes) {
    return read_into(path, limit, bytes);
}
