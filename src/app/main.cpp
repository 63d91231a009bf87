#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "app_messages.h"
#include "startup.h"

namespace {

// Whether descriptor fd is a pipe or socket whose reading end has been closed.
bool reader_gone(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return false;
    pollfd p = {fd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLERR);
}

// Everything meant for standard output must have reached it: a failed write there (a full
// disk, a file size limit) is an error of the run. A reader that went away (a closed pipe)
// ends the program quietly, as a broken pipe ends other programs.
int finish_standard_output(int status) {
    errno = 0;
    bool failed = std::fflush(stdout) != 0;
    int error = errno;
    failed = failed || std::ferror(stdout);
    if (failed && reader_gone(STDOUT_FILENO)) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    errno = 0;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (!failed) return status;
    std::fprintf(stderr, "satphen: error writing standard output: %s\n", std::strerror(error ? error : EIO));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 1;
    try {
        status = satphen_main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::printf("%s", MSG_NO_MEMORY);
        status = 1;
    }
    return finish_standard_output(status);
}
