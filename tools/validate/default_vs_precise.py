#!/usr/bin/python3
"""The default mode's contacts against precise mode's over whole years.

    default_vs_precise.py SATPHEN YEAR...

Runs the program over each whole year in both modes (-e CSV, in a scratch folder beside
the program's vsop.bin), pairs each precise contact with the default one of the same
satellite, kind and contact nearest in time (within 20 minutes), and prints per satellite
the 95th percentile and the maximum of the differences in minutes, the precise contacts
the default mode lacks and the default contacts precise mode does not have.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

satphen, years = os.path.abspath(sys.argv[1]), sys.argv[2:]
work = tempfile.mkdtemp()
shutil.copy(os.path.join(os.path.dirname(satphen), "vsop.bin"), work)
NAMES = {1: "Io", 2: "Europa", 3: "Ganymede", 4: "Callisto"}
diffs = {s: [] for s in NAMES}
missing = {s: 0 for s in NAMES}
extra = {s: 0 for s in NAMES}
for year in years:
    rows = {}
    for mode, flags in (("default", []), ("precise", ["-p"])):
        subprocess.run([satphen, "1", "1", year, "-d365", "-q", *flags, "-e%s.csv" % mode], cwd=work, check=True,
                       capture_output=True)
        rows[mode] = list(csv.DictReader(open(os.path.join(work, mode + ".csv"))))
    used = set()
    for r in rows["precise"]:
        key, t = (r["satellite"], r["kind"], r["contact"]), float(r["jd_tt"])
        best = None
        for i, q in enumerate(rows["default"]):
            if i in used or (q["satellite"], q["kind"], q["contact"]) != key:
                continue
            dt = abs(float(q["jd_tt"]) - t) * 1440.0
            if dt < 20.0 and (best is None or dt < best[0]):
                best = (dt, i)
        s = int(r["satellite"])
        if best is None:
            missing[s] += 1
        else:
            used.add(best[1])
            diffs[s].append(best[0])
    for i, q in enumerate(rows["default"]):
        if i not in used:
            extra[int(q["satellite"])] += 1
shutil.rmtree(work)
print("years %s: satellite, contacts, p95 and maximum (minutes), missing, extra" % " ".join(years))
for s, name in NAMES.items():
    v = sorted(diffs[s])
    print("%-9s %5d  %5.2f  %5.2f  %d  %d" % (name, len(v), v[int(0.95 * (len(v) - 1))], v[-1], missing[s], extra[s]))
