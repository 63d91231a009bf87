// The built program, run end to end in scratch folders: what it does to the files it is
// named, through descriptors, links, permissions, long names and failed writes. Each case
// is a real process on real files; the files are read before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

struct file_case {
    const char* what;
    const char* script;  // run in a scratch folder with vsop.bin, SATPHEN set
    int status;
    const char* says;    // a line the run prints ("" when none is looked for)
    const char* checks;  // a shell test that must hold afterwards (exit 0)
};

// REPORT is what -frep.txt writes for "18 4 1993 -d2 -q"; CSV the first line of an export.
const file_case FILE_CASES[] = {
    {"a report to /dev/stdout appended with >> keeps what the file held",
     "echo OLD > hist.log; \"$SATPHEN\" 18 4 1993 -d2 -q -f/dev/stdout >> hist.log", 0, "",
     "{ echo OLD; cat ref/run.txt; cat ref/rep.txt; } | cmp - hist.log"},
    {"the same through /dev/stderr and 2>>",
     "echo OLD > hist.log; \"$SATPHEN\" 18 4 1993 -d2 -q -f/dev/stderr 2>> hist.log", 0, "",
     "{ echo OLD; cat ref/rep.txt; } | cmp - hist.log"},
    {"the same through /dev/fd/1 and /proc/self/fd/1",
     "echo OLD > a.log; echo OLD > b.log; \"$SATPHEN\" 18 4 1993 -d2 -q -f/dev/fd/1 >> a.log &&"
     " \"$SATPHEN\" 18 4 1993 -d2 -q -f/proc/self/fd/1 >> b.log",
     0, "", "{ echo OLD; cat ref/run.txt; cat ref/rep.txt; } | cmp - a.log && cmp a.log b.log"},
    {"a dangling link to the export named as the record file is the same file",
     "ln -s T.csv L.csv; \"$SATPHEN\" 18 4 1993 -d2 -q -rL.csv -eT.csv", 1,
     "The output files L.csv and T.csv are the same file; nothing was written", "[ ! -e T.csv ]"},
    {"a chain of dangling links is followed to its end",
     "ln -s M L; ln -s T.txt M; \"$SATPHEN\" 18 4 1993 -d2 -q -rL -fT.txt", 1,
     "The output files L and T.txt are the same file; nothing was written", "[ ! -e T.txt ]"},
    {"a dangling link: the file it names is written and the link kept",
     "mkdir out; ln -s out/real.csv dl.csv; \"$SATPHEN\" 18 4 1993 -d2 -q -edl.csv", 0, "",
     "[ -L dl.csv ] && head -n 1 out/real.csv | grep -q '^type,satellite,'"},
    {"a loop of links is refused, nothing written",
     "ln -s x.csv y.csv; ln -s y.csv x.csv; \"$SATPHEN\" 18 4 1993 -d2 -q -ex.csv", 1,
     "Couldn't open export file x.csv", "[ -L x.csv ] && [ -L y.csv ]"},
    {"a name of 255 bytes, the longest a file may have, is written",
     "n=$(printf 'n%.0s' $(seq 251)); \"$SATPHEN\" 18 4 1993 -d2 -q -e$n.csv -f$n.txt -i$n.ics -c$n.svg", 0, "",
     "n=$(printf 'n%.0s' $(seq 251)); [ -s $n.csv ] && cmp $n.txt ref/rep.txt && [ -s $n.ics ] && [ -s $n.svg ]"
     " && [ $(ls -A | grep -c satphen-) = 0 ]"},
};

TEST(Files, NamesLinksAndDescriptors) {
    const std::string dir = make_scratch("files");
    // The reference outputs: the screen and the report of a plain run.
    ASSERT_EQ(run_shell(dir, "mkdir ref; \"$SATPHEN\" 18 4 1993 -d2 -q -fref/rep.txt > ref/run.txt").status, 0);
    for (const file_case& c : FILE_CASES) {
        const program_result r =
            run_shell(dir, std::string("mkdir t; cd t; ln -s ../vsop.bin vsop.bin; ln -s ../ref ref\n") + c.script);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output << r.errors;
        if (*c.says) {
            EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
        }
        EXPECT_EQ(run_shell(dir + "/t", c.checks).status, 0) << c.what;
        run_shell(dir, "rm -rf t");
    }
}

// As a user without the right: a file that may not be written is left as it was, and one
// in a folder that may not be written is written in place, its old content kept when the
// write fails. As root the cases run as the user nobody.
TEST(Files, RightsAndWritesInPlace) {
    const std::string dir = make_scratch("files_rights");
    const program_result r = run_shell(dir, R"SH(
set -u
t=$(mktemp -d /tmp/satphen-rights.XXXXXX); chmod 755 "$t"; cp "$SATPHEN" "$t/satphen"; cp vsop.bin "$t/"
as=""; owner=$(id -u)
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "no setpriv"; exit 3; }
  as="setpriv --reuid=65534 --regid=65534 --clear-groups --"; owner=65534
fi
fail() { echo "FAILED: $*"; rm -rf "$t"; exit 1; }
cd "$t"
mkdir w; chown "$owner" w
# A file of mode 0444 of the user's own: not replaced, refused.
echo OLD > w/ro.csv; chown "$owner" w/ro.csv; chmod 444 w/ro.csv
out=$(cd w && $as ../satphen 18 4 1993 -d2 -q -ero.csv); s=$?
[ $s = 1 ] || fail "0444: status $s"
echo "$out" | grep -qx "Couldn't open export file ro.csv" || fail "0444: $out"
[ "$(cat w/ro.csv)" = OLD ] || fail "0444: changed"
# A file of root's, mode 0644, in the user's folder: not replaced (when root is there).
if [ "$(id -u)" = 0 ]; then
  echo OLD > w/root.csv; chmod 644 w/root.csv
  out=$(cd w && $as ../satphen 18 4 1993 -d2 -q -eroot.csv); s=$?
  [ $s = 1 ] || fail "root's: status $s"
  [ "$(cat w/root.csv)" = OLD ] && [ "$(stat -c %u w/root.csv)" = 0 ] || fail "root's: changed"
fi
# The user's file in a folder it may not write: written in place, whole or not at all.
mkdir ro; seq 2000 > ro/x.csv; chown "$owner" ro/x.csv; chmod 555 ro
cp ro/x.csv old.csv
out=$(cd ro && $as sh -c 'ulimit -f 8; ../satphen 1 1 2026 -d60 -q -ex.csv'); s=$?
[ $s = 1 ] || fail "in place, size limit: status $s"
echo "$out" | grep -qx "Couldn't write export file x.csv" || fail "in place, size limit: $out"
cmp -s old.csv ro/x.csv || fail "in place, size limit: the old content is lost"
out=$(cd ro && $as ../satphen 1 1 2026 -d3 -q -ex.csv); s=$?
[ $s = 0 ] || fail "in place: status $s"
(cd w && $as ../satphen 1 1 2026 -d3 -q -ey.csv) || fail "beside: status"
cmp -s w/y.csv ro/x.csv || fail "in place: not the new content"
ls -A ro | grep -q satphen- && fail "in place: a new file beside"
rm -rf "$t"
echo passed
)SH");
    if (r.status == 3) GTEST_SKIP() << "setpriv is not installed";
    EXPECT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;
}

}  // namespace
