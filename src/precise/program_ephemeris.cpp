#include <sys/stat.h>

#include "precise.h"

std::string program_ephemeris_beside(const std::string& series_path) {
    const size_t slash = series_path.rfind('/');
    const std::string own =
        (slash == std::string::npos ? std::string(".") : series_path.substr(0, slash)) + "/" + PROGRAM_EPHEMERIS_NAME;
    struct stat facts {};
    return ::stat(own.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) ? own : "";
}
