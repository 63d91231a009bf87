#include "output_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The folder part of a path ("." when there is none) and its last part.
struct path_parts {
    std::string folder, last;
};
path_parts split_path(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(1, '.'), path};
    return {slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

// Creates a new file of a name not yet taken, beside the target: the folder's
// "/.NAME.satphen-" and six random letters or digits, written into *path. Created rw-rw-rw-
// less the umask, as any new file, since the kernel applies it; -1 with errno on failure.
int create_beside(const std::string& folder, const std::string& last, std::string* path) {
    constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[6];
        if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return -1;
        *path = folder + "/." + last + ".satphen-";
        for (unsigned char n : noise) *path += LETTERS[n % (sizeof LETTERS - 1)];
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool open_replacement(const char* name, replacement* r) {
    *r = replacement{};
    struct stat existing;
    const bool exists = ::stat(name, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe is not replaced but written, as it always was.
        r->stream = std::fopen(name, "wb");
        r->target = name;
        return r->stream != nullptr;
    }
    // Through a link, the file it names is replaced, not the link.
    std::string target = name;
    if (exists) {
        char resolved[PATH_MAX];
        if (realpath(name, resolved)) target = resolved;
    }
    const auto [folder, last] = split_path(target);
    if (last.empty()) {  // no file name: "" or a name that ends in a slash
        errno = exists ? EISDIR : ENOENT;
        return false;
    }
    std::string pattern;
    const int fd = create_beside(folder, last, &pattern);
    if (fd < 0) {
        // A file that may be written in a folder that may not: written in place, as before.
        if (exists && (errno == EACCES || errno == EPERM || errno == EROFS) && access(name, W_OK) == 0) {
            r->stream = std::fopen(name, "wb");
            r->target = name;
            return r->stream != nullptr;
        }
        return false;
    }
    // A replaced file keeps its permissions.
    if ((exists && fchmod(fd, existing.st_mode & 07777) != 0) || !(r->stream = fdopen(fd, "wb"))) {
        const int error = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = error;
        return false;
    }
    r->target = target;
    r->temporary = pattern;
    return true;
}

bool commit_replacement(replacement* r) {
    if (!r->stream) return false;
    bool ok = std::fflush(r->stream) == 0 && !std::ferror(r->stream);
    if (ok && !r->temporary.empty()) ok = fsync(fileno(r->stream)) == 0;
    ok = std::fclose(r->stream) == 0 && ok;
    r->stream = nullptr;
    if (r->temporary.empty()) return ok;
    if (ok) ok = std::rename(r->temporary.c_str(), r->target.c_str()) == 0;
    if (!ok) unlink(r->temporary.c_str());
    r->temporary.clear();
    return ok;
}

void abandon_replacement(replacement* r) {
    if (r->stream) std::fclose(r->stream);
    r->stream = nullptr;
    if (!r->temporary.empty()) unlink(r->temporary.c_str());
    r->temporary.clear();
}

file_identity identify_file(const char* name) {
    file_identity id;
    struct stat st;
    if (::stat(name, &st) == 0) {
        id.exists = true;
        id.regular = S_ISREG(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    const auto [folder, last] = split_path(name);
    char resolved[PATH_MAX];
    id.path = realpath(folder.c_str(), resolved) ? std::string(resolved) + "/" + last : std::string(name);
    return id;
}

file_identity identify_descriptor(int fd) {
    file_identity id;
    struct stat st;
    if (fstat(fd, &st) == 0) {
        id.exists = true;
        id.regular = S_ISREG(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    return id;
}

bool same_file(const file_identity& a, const file_identity& b) {
    if (a.exists != b.exists) return false;
    if (a.exists) return a.device == b.device && a.inode == b.inode;
    return a.path == b.path;
}
