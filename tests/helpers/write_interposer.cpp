// Test helper, preloaded into the program (LD_PRELOAD): every pwrite goes through in pieces
// of at most 3 bytes, so that a record is written in two calls; with
// SATPHEN_TEST_KILL_AFTER_BYTES=N the process kills itself (SIGKILL) once N bytes have gone
// through pwrite, in the middle of its append.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstdlib>

namespace {

using pwrite_function = ssize_t (*)(int, const void*, size_t, off_t);

long remaining_bytes() {
    static long budget = [] {
        const char* v = std::getenv("SATPHEN_TEST_KILL_AFTER_BYTES");
        return v ? std::atol(v) : -1L;
    }();
    return budget;
}

ssize_t piecewise(pwrite_function real, int fd, const void* buffer, size_t count, off_t offset) {
    static long written = 0;
    const long limit = remaining_bytes();
    if (limit >= 0 && written >= limit) kill(getpid(), SIGKILL);
    size_t n = count > 3 ? 3 : count;
    if (limit >= 0 && static_cast<long>(n) > limit - written) n = static_cast<size_t>(limit - written);
    const ssize_t r = real(fd, buffer, n, offset);
    if (r > 0) written += r;
    if (limit >= 0 && written >= limit) kill(getpid(), SIGKILL);
    return r;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    static const auto real = reinterpret_cast<pwrite_function>(dlsym(RTLD_NEXT, "pwrite"));
    return piecewise(real, fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
    static const auto real = reinterpret_cast<pwrite_function>(dlsym(RTLD_NEXT, "pwrite64"));
    return piecewise(real, fd, buffer, count, offset);
}
