#include "radio_option.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_messages.h"
#include "radio_sources.h"
#include "run.h"

namespace {

constexpr const char* RADIO_OPTION = "--radio";
constexpr size_t RADIO_OPTION_LENGTH = 7;

// The file's bytes, at most limit + 1 of them, into *text; false with errno set when it
// cannot be opened or read, or with errno EINVAL when it is not a regular file (a FIFO is
// opened without waiting for a writer, and refused).
bool read_limited(const char* path, size_t limit, std::string* text) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    text->clear();
    char buffer[8192];
    while (text->size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool is_radio_option(const char* arg) {
    return std::strncmp(arg, RADIO_OPTION, RADIO_OPTION_LENGTH) == 0 &&
           (arg[RADIO_OPTION_LENGTH] == '\0' || arg[RADIO_OPTION_LENGTH] == '=');
}

bool read_radio_option(const char* arg, radio_option* radio, FILE* messages) {
    radio->given = 1;
    radio->file.clear();
    if (arg[RADIO_OPTION_LENGTH] != '=') return true;
    radio->file = arg + RADIO_OPTION_LENGTH + 1;
    if (radio->file.empty()) {
        std::fprintf(messages, "%s", MSG_RADIO_NO_FILE);
        return false;
    }
    return true;
}

bool read_radio_table(run_context& run, FILE* messages) {
    const radio_option& option = run.options.radio;
    run.radio = {};
    if (!option.given) return true;
    const std::string name = printable_name(option.file.c_str());
    std::string text;
    if (option.file.empty()) {
        text = builtin_radio_sources_text();
    } else if (!read_limited(option.file.c_str(), RADIO_SOURCES_MAX_BYTES, &text)) {
        std::fprintf(messages, MSG_RADIO_UNREADABLE, name.c_str(),
                     errno == EINVAL ? "it is not a regular file" : std::strerror(errno));
        return false;
    }
    run.radio.path = option.file;
    const std::string reason = read_radio_sources(text, &run.radio);
    if (!reason.empty()) {
        std::fprintf(messages, MSG_RADIO_REFUSED, option.file.empty() ? "built-in" : name.c_str(), reason.c_str());
        return false;
    }
    return true;
}
