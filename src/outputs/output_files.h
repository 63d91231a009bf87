// How output files are opened and finished so that no run loses or damages a file: a
// replaced file is written beside its target and renamed into place once complete; two
// names are compared as files, not as text.
#pragma once

#include <sys/types.h>
#include <cstdio>
#include <string>

// A file being replaced: the stream, the path it goes to and the new file it is written
// in until then (empty when it is written in place: an existing file that is not a
// regular file, such as a device or a pipe, or one in a folder where no file can be made).
struct replacement {
    FILE* stream = nullptr;
    std::string target;
    std::string temporary;
};

// Opens name for replacement. false, with errno set, when it cannot be.
bool open_replacement(const char* name, replacement* r);

// Flushes, syncs and closes the stream and renames the new file into place. false when any
// step fails; then the new file is removed and the target is as it was.
bool commit_replacement(replacement* r);

// Closes the stream and removes the new file, leaving the target as it was.
void abandon_replacement(replacement* r);

// What a name stands for: the file it names (following links) when it exists, else the
// path it would be created at.
struct file_identity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // when it does not exist: the folder resolved, then the last part
};

file_identity identify_file(const char* name);
file_identity identify_descriptor(int fd);

// Whether two identities are one file: the same device and inode, or the same path for
// files not made yet.
bool same_file(const file_identity& a, const file_identity& b);
