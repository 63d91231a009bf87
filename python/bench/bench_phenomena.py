#!/usr/bin/python3
"""A year of phenomena from Python against the program doing the same work: the search and
the JSON export of 2026 (all satellites, the default mode). Prints the median wall time of
each over several rounds, measured in turn in one run, and their ratio.

    PYTHONPATH=build/python python3 python/bench/bench_phenomena.py build/satphen [rounds]
"""
import datetime
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import satphen

program = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
work = tempfile.mkdtemp()
shutil.copy(satphen.series_file(), os.path.join(work, "vsop.bin"))
module, alone = [], []
for _ in range(rounds + 1):  # the first round warms the caches and is not counted
    t = time.perf_counter()
    events = satphen.phenomena(datetime.date(2026, 1, 1), 365)
    module.append(time.perf_counter() - t)
    t = time.perf_counter()
    subprocess.run([program, "1", "1", "2026", "-d365", "-u", "-q", "-eyear.json"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    alone.append(time.perf_counter() - t)
m, p = statistics.median(module[1:]), statistics.median(alone[1:])
print(f"{len(events)} contacts; from Python {m * 1000:.1f} ms, the program {p * 1000:.1f} ms (median of {rounds}); "
      f"ratio {m / p:.2f}")
