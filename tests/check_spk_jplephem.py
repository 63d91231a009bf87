#!/usr/bin/python3
"""The program's SPK, as make_spk writes it over a short span, read by the program's reader
and by jplephem (python3-jplephem, an independent reader of NAIF's format) at thousands of
instants: positions agree to a millimetre and velocities to a micrometre per second.

    check_spk_jplephem.py SPK_FILE SPK_STATES

SPK_FILE is written by make_spk (the test fixture before this one); SPK_STATES is the
helper that prints the reader's states. Exits 77 (skipped) when jplephem is not installed,
or when SPK_FILE is "-" (a build without the Swiss Ephemeris has no make_spk).
"""
import random
import subprocess
import sys

path, states = sys.argv[1], sys.argv[2]
if path == "-":
    print("make_spk is not built (no Swiss Ephemeris and its files): skipped")
    sys.exit(77)
try:
    from jplephem.spk import SPK
except ImportError:
    print("python3-jplephem is not installed: skipped")
    sys.exit(77)

POSITION_KM = 1e-6  # a millimetre
VELOCITY_KM_S = 1e-9  # a micrometre per second
INSTANTS = 2000

kernel = SPK.open(path)
segments = kernel.segments


def link(target, centre, jd):
    """jplephem's state of one link: the last segment of the pair covering jd (its own
    kernel[centre, target] keeps only one segment of each pair)."""
    for segment in reversed(segments):
        if segment.target == target and segment.center == centre and segment.start_jd <= jd <= segment.end_jd:
            position, velocity = segment.compute_and_differentiate(jd)
            return list(position), [v / 86400.0 for v in velocity]
    raise AssertionError(f"jplephem finds no segment of {target} relative to {centre} at JD {jd}")


def ours(target, centre, instants):
    out = subprocess.run([states, path, str(target), str(centre)], input="".join(f"{jd!r}\n" for jd in instants),
                         capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    rows = [[float(v) for v in line.split()] for line in out.stdout.splitlines()]
    assert len(rows) == len(instants)
    return rows


first = max(s.start_jd for s in segments)
last = min(s.end_jd for s in segments)
rng = random.Random(20240601)
# Random instants, the ends of the span, and every segment's ends (where records change).
instants = [first + (last - first) * rng.random() for _ in range(INSTANTS)]
instants += [first, last] + [s.start_jd for s in segments if first <= s.start_jd <= last]

# Each link as the file holds it, and two chains summed from the links.
pairs = sorted({(s.target, s.center) for s in segments})
chains = {(501, 599): [(501, 5, 1), (599, 5, -1)], (503, 0): [(503, 5, 1), (5, 0, 1)],
          (399, 599): [(399, 0, 1), (599, 5, -1), (5, 0, -1)]}
worst_position = worst_velocity = 0.0
for target, centre in pairs + list(chains):
    parts = chains.get((target, centre), [(target, centre, 1)])
    for row in ours(target, centre, instants):
        jd = row[0]
        position, velocity = [0.0] * 3, [0.0] * 3
        for t, c, sign in parts:
            p, v = link(t, c, jd)
            position = [a + sign * b for a, b in zip(position, p)]
            velocity = [a + sign * b for a, b in zip(velocity, v)]
        dp = max(abs(a - b) for a, b in zip(row[1:4], position))
        dv = max(abs(a - b) for a, b in zip(row[4:7], velocity))
        assert dp <= POSITION_KM, f"{target} relative to {centre} at JD {jd!r}: positions differ by {dp} km"
        assert dv <= VELOCITY_KM_S, f"{target} relative to {centre} at JD {jd!r}: velocities differ by {dv} km/s"
        worst_position, worst_velocity = max(worst_position, dp), max(worst_velocity, dv)
print(f"{len(pairs) + len(chains)} links and chains at {len(instants)} instants: positions within "
      f"{worst_position * 1e6:.3g} mm, velocities within {worst_velocity * 1e9:.3g} um/s of jplephem's")
