#!/usr/bin/python3
"""Runs every example of the README and of the manual page and compares what they show.

    check_examples.py SATPHEN VSOP_BIN README.md satphen.1

An example is a block of lines of which the first starts with "$ " (indented by four
spaces in the README, between .nf and .fi in the manual page): each "$ " line is run with
bash in a scratch folder that holds the data file and the program as build/satphen (and as
satphen on the PATH), and the lines after it, up to the next "$ " line or the end of the
block, must be what it prints. A line "..." or "…" alone stands for any lines left out; a
"…" inside a line for any text there (a path, a checksum, the rest of a window). Fails,
naming the example and the first line that differs, when one does not hold.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

satphen, vsop, readme, manual = sys.argv[1:5]


def readme_blocks(path):
    blocks, block = [], None
    for number, line in enumerate(open(path, encoding="utf-8").read().split("\n"), 1):
        if line.startswith("    "):
            if block is None:
                block = (number, [])
            block[1].append(line[4:])
        else:
            if block is not None and line.strip() == "" and block[1]:
                block[1].append("")  # a blank line may sit inside a block
                continue
            if block is not None:
                blocks.append(block)
            block = None
    if block is not None:
        blocks.append(block)
    return [(n, [l for l in lines]) for n, lines in blocks if lines and lines[0].startswith("$ ")]


def unroff(line):
    line = line.replace("\\-", "-").replace("\\(*DT", "ΔT").replace("\\e", "\\").replace("\\&", "")
    return line


def manual_blocks(path):
    blocks, block = [], None
    for number, line in enumerate(open(path, encoding="utf-8").read().split("\n"), 1):
        if line.startswith(".nf"):
            block = (number, [])
        elif line.startswith(".fi"):
            if block and block[1] and block[1][0].startswith("$ "):
                blocks.append(block)
            block = None
        elif block is not None:
            block[1].append(unroff(line))
    return blocks


def matches(expected, actual):
    """Whether the actual lines are the expected ones, "..." lines and "…" in a line as wildcards."""
    if not expected:
        return not actual
    head = expected[0]
    if head.strip() in ("...", "…"):
        return any(matches(expected[1:], actual[k:]) for k in range(len(actual) + 1))
    if not actual:
        return False
    if "…" in head:
        pattern = ".*".join(re.escape(part) for part in head.split("…"))
        if not re.fullmatch(pattern, actual[0]):
            return False
    elif head != actual[0]:
        return False
    return matches(expected[1:], actual[1:])


def examples(blocks):
    for number, lines in blocks:
        while lines and lines[-1] == "":
            lines.pop()
        command, shown = None, []
        for line in lines + ["$ "]:
            if line.startswith("$ "):
                if command is not None:
                    yield number, command, shown
                command, shown = line[2:], []
            else:
                shown.append(line)


# In a build without precise mode the examples of -p and -m cannot run: they are skipped.
probe = tempfile.mkdtemp()
shutil.copy(vsop, os.path.join(probe, "vsop.bin"))
precise = "not available" not in subprocess.run([satphen, "1", "1", "2016", "-d1", "-p", "-q"], cwd=probe,
                                                 capture_output=True, text=True, timeout=60).stdout
shutil.rmtree(probe)

failures, count, skipped = 0, 0, 0
for source, blocks in ((readme, readme_blocks(readme)), (manual, manual_blocks(manual))):
    for number, command, shown in examples(blocks):
        if not command.strip():
            continue
        if not precise and re.search(r" -[pm]\b", command):
            skipped += 1
            continue
        # The top of a clone: the built program in build/ (which finds its vsop.bin and
        # precise mode's satphen.bsp beside itself) and the source's tests/, whose files
        # the examples name by their paths; whatever an example writes stays in the copy.
        work = tempfile.mkdtemp()
        os.makedirs(os.path.join(work, "build"))
        os.symlink(os.path.abspath(satphen), os.path.join(work, "build", "satphen"))
        os.symlink(os.path.abspath(vsop), os.path.join(work, "build", "vsop.bin"))
        own = os.path.join(os.path.dirname(os.path.abspath(satphen)), "satphen.bsp")
        if os.path.exists(own):
            os.symlink(own, os.path.join(work, "build", "satphen.bsp"))
        os.symlink(os.path.join(os.path.dirname(os.path.abspath(readme)), "tests"), os.path.join(work, "tests"))
        env = dict(os.environ, PATH=os.path.join(work, "build") + os.pathsep + os.environ.get("PATH", ""))
        out = subprocess.run(["bash", "-c", command], cwd=work, capture_output=True, text=True, timeout=300, env=env)
        actual = out.stdout.split("\n")
        if actual and actual[-1] == "":
            actual.pop()
        count += 1
        if not matches(shown, actual):
            failures += 1
            print("%s:%d: the example does not show what it prints:\n  $ %s" % (source, number, command))
            for k, line in enumerate(shown):
                got = actual[k] if k < len(actual) else "(nothing)"
                if line != got and line.strip() not in ("...", "…") and "…" not in line:
                    print("  shown:   %s\n  printed: %s" % (line, got))
                    break
        shutil.rmtree(work)
print("examples: %d run, %d differ, %d skipped (no precise mode in this build)" % (count, failures, skipped))
sys.exit(1 if failures else 0)
