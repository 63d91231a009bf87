// Damages copies of precise mode's ephemeris files and says, for each damage, what the
// program makes of it: refused (status 1 and a line naming the file), the same listing as
// with the intact files, or a changed listing reported as a success (a fault).
//   damage_ephemeris SATPHEN VSOP_BIN EPHEMERIS_FOLDER WORK_FOLDER
// For each of the satellites' files, Jupiter's centre's and the planets' file, at four
// places (a fifth, a half, seven tenths and four fifths into the file), three damages: 16 bits flipped
// over 64 bytes, 64 bytes zeroed, two blocks of 512 bytes swapped. The dates a damage moves
// are found by reading the damaged copy every half day against the intact file; the
// program then runs -p -m over 30 days around them (a damage that moves no place is
// counted as harmless). Ends with one line of counts, and status 1 when any listing
// changed silently.
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "date.h"

namespace fs = std::filesystem;

namespace {

constexpr int32 FLAGS = SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_XYZ | SEFLG_EQUATORIAL | SEFLG_J2000 | SEFLG_ICRS |
                        SEFLG_TRUEPOS;
constexpr double FIRST_JD = 2378500.0, LAST_JD = 2524590.0, STEP_DAYS = 0.5;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The places (x, y, z) of the bodies every half day over the files' span, from the folder,
// one after another at each date.
std::vector<double> places(const std::string& folder, const std::vector<int>& bodies) {
    swe_close();
    swe_set_ephe_path(const_cast<char*>(folder.c_str()));
    std::vector<double> x;
    char error[AS_MAXCH];
    for (double jd = FIRST_JD; jd < LAST_JD; jd += STEP_DAYS) {
        for (int body : bodies) {
            double xx[6] = {NAN, NAN, NAN, 0, 0, 0};
            const bool got = swe_calc(jd, body, FLAGS, xx, error) >= 0;
            for (int k = 0; k < 3; ++k) x.push_back(got ? xx[k] : NAN);
        }
    }
    return x;
}

std::string run(const std::string& satphen, const fs::path& folder, const std::string& ephemeris, double jd,
                int* status) {
    int16_t day = 0, month = 0;
    int32_t year = 0;
    day_to_dmy(static_cast<int32_t>(jd + 0.5) - 15, &day, &month, &year, CALENDAR_GREGORIAN);
    const std::string command = "cd '" + folder.string() + "' && rm -f r.txt && SE_EPHE_PATH='" + ephemeris + "' '" +
                                satphen + "' " + std::to_string(day) + " " + std::to_string(month) + " " +
                                std::to_string(year) + " -d30 -p -m -q -fr.txt > out.txt 2>&1";
    *status = WEXITSTATUS(std::system(command.c_str()));
    return read_bytes(folder / "out.txt") + read_bytes(folder / "r.txt");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: damage_ephemeris SATPHEN VSOP_BIN EPHEMERIS_FOLDER WORK_FOLDER\n");
        return 2;
    }
    const std::string satphen = fs::absolute(argv[1]).string();
    const fs::path source = argv[3], work = fs::absolute(argv[4]);
    const fs::path intact = work / "intact", damaged = work / "damaged", runs = work / "runs";
    for (const fs::path& f : {intact, damaged}) fs::create_directories(f / "sat");
    fs::create_directories(runs);
    fs::copy_file(argv[2], runs / "vsop.bin", fs::copy_options::overwrite_existing);
    // Each file with the bodies the program reads from it.
    struct file {
        const char* name;
        std::vector<int> bodies;
    };
    const file files[] = {{"sat/sepm9501.se1", {SE_PLMOON_OFFSET + 501}}, {"sat/sepm9502.se1", {SE_PLMOON_OFFSET + 502}},
                          {"sat/sepm9503.se1", {SE_PLMOON_OFFSET + 503}}, {"sat/sepm9504.se1", {SE_PLMOON_OFFSET + 504}},
                          {"sat/sepm9599.se1", {SE_PLMOON_OFFSET + 599}}, {"sepl_18.se1", {SE_SUN, SE_EARTH}},
                          {"semo_18.se1", {SE_MOON}}};
    for (const file& f : files)
        for (const fs::path& to : {intact, damaged})
            fs::copy_file(source / f.name, to / f.name, fs::copy_options::overwrite_existing);
    const char* const DAMAGES[3] = {"16 bits flipped", "64 bytes zeroed", "512-byte blocks swapped"};
    int refused = 0, unchanged = 0, harmless = 0, changed = 0;
    for (const file& f : files) {
        if (std::string(f.name) == "semo_18.se1") continue;  // read for the Earth, damaged through sepl_18 here
        const std::string original = read_bytes(intact / f.name);
        const std::vector<double> good = places(intact.string(), f.bodies);
        for (double fraction : {0.2, 0.5, 0.7, 0.8}) {
            for (int kind = 0; kind < 3; ++kind) {
                std::string bytes = original;
                const size_t at = static_cast<size_t>(static_cast<double>(bytes.size()) * fraction);
                if (kind == 0)
                    for (int k = 0; k < 16; ++k) bytes[at + 4 * k] = static_cast<char>(bytes[at + 4 * k] ^ (1 << (k % 8)));
                else if (kind == 1)
                    for (int k = 0; k < 64; ++k) bytes[at + k] = 0;
                else
                    for (int k = 0; k < 512; ++k) std::swap(bytes[at + k], bytes[at + 4096 + k]);
                write_bytes(damaged / f.name, bytes);
                const std::vector<double> bad = places(damaged.string(), f.bodies);
                double first = 0.0, worst_km = 0.0;
                for (size_t k = 0; k + 2 < good.size(); k += 3) {
                    const double off = std::hypot(bad[k] - good[k], bad[k + 1] - good[k + 1], bad[k + 2] - good[k + 2]) *
                                       149597870.7;
                    if (!(off < 1e-3)) {
                        if (first == 0.0) first = FIRST_JD + STEP_DAYS * static_cast<double>(k / 3 / f.bodies.size());
                        worst_km = std::isfinite(off) ? std::fmax(worst_km, off) : INFINITY;
                    }
                }
                const char* verdict;
                if (first == 0.0) {
                    verdict = "harmless (no place moved)";
                    ++harmless;
                } else {
                    int intact_status = 0, damaged_status = 0;
                    const std::string expected = run(satphen, runs, intact.string(), first, &intact_status);
                    const std::string got = run(satphen, runs, damaged.string(), first, &damaged_status);
                    // The file itself, or the files among which the check could not choose.
                    const bool named = got.find(fs::path(f.name).filename().string()) != std::string::npos ||
                                       got.find("(a damaged file: sepm9599.se1, sepl_18.se1, or a satellite's)") !=
                                           std::string::npos;
                    if (intact_status != 0) {
                        verdict = "NOT RUN: the intact files are refused there";
                        ++changed;
                    } else if (damaged_status == 1 && named) {
                        verdict = "refused";
                        ++refused;
                    } else if (got == expected && damaged_status == intact_status) {
                        verdict = "listing unchanged";
                        ++unchanged;
                    } else {
                        verdict = "CHANGED SILENTLY";
                        ++changed;
                    }
                }
                std::printf("%-17s at %.1f  %-24s  first moved JD %10.1f, by up to %9.3g km: %s\n", f.name, fraction,
                            DAMAGES[kind], first, worst_km, verdict);
                std::fflush(stdout);
            }
        }
        write_bytes(damaged / f.name, original);
    }
    std::printf("damages: %d refused, %d listing unchanged, %d harmless, %d changed silently\n", refused, unchanged,
                harmless, changed);
    return changed == 0 ? 0 : 1;
}
