#!/usr/bin/python3
"""The pictures of the satellites on the page (-w), as headless Chromium lays them out.

    check_page_labels.py SATPHEN VSOP_BIN

Writes a page with a week of pictures and a series of --at instants ten minutes apart (so
that satellites pass close to one another), in each orientation, and reads back from the
rendered DOM the box of every text of every picture: no two texts of one picture overlap,
each satellite is labelled or named in the picture's legend, and each picture says its
orientation, where east is, and carries a scale bar. Exits 77 (skipped) without Chromium.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

browser = shutil.which("chromium") or shutil.which("chromium-browser")
if not browser:
    print("chromium is not installed: skipped")
    sys.exit(77)
satphen, vsop = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
shutil.copy(vsop, os.path.join(work, "vsop.bin"))

# Run in the page after layout: every picture's texts and their boxes, in the picture's
# own units.
PROBE = """<script>
const out = [];
for (const g of document.querySelectorAll('svg.sky g.positions')) {
  const texts = [...g.querySelectorAll('text')].map(t => {
    const b = t.getBBox();
    return {cls: t.getAttribute('class') || '', text: t.textContent, x: b.x, y: b.y, w: b.width, h: b.height,
            sat: t.getAttribute('data-satellite')};
  });
  out.push({jd: g.getAttribute('data-jd'), texts});
}
const pre = document.createElement('pre');
pre.id = 'probe';
pre.textContent = JSON.stringify(out);
document.body.appendChild(pre);
</script>"""

failures = []
NAMES = {"1": "Io", "2": "Europa", "3": "Ganymede", "4": "Callisto"}
for orientation in ("sky", "inverted", "mirrored", "site"):
    page = os.path.join(work, f"plan-{orientation}.html")
    out = subprocess.run([satphen, "24", "12", "2026", "-d3", "-zEurope/London", "-l51.48,0", "-g100",
                          "--at=2026-12-25T17:00,10m,90", f"--orient={orientation}", "-q", f"-w{page}"],
                         cwd=work, capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        sys.exit(f"satphen failed: {out.stdout[-400:]}")
    probed = page.replace(".html", "-probe.html")
    text = open(page, encoding="utf-8").read()
    open(probed, "w", encoding="utf-8").write(text.replace("</body>", PROBE + "</body>"))
    profile = tempfile.mkdtemp()
    dom = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          f"--user-data-dir={profile}", "--proxy-server=127.0.0.1:9",
                          "--host-resolver-rules=MAP * ~NOTFOUND", "--dump-dom", "file://" + probed],
                         capture_output=True, text=True, timeout=180).stdout
    found = re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S)
    if not found:
        failures.append(f"{orientation}: the probe found nothing")
        continue
    pictures = json.loads(found.group(1).replace("&quot;", '"').replace("&lt;", "<").replace("&gt;", ">")
                          .replace("&amp;", "&"))
    if len(pictures) < 90:
        failures.append(f"{orientation}: only {len(pictures)} pictures")
    labelled = legend = 0
    for picture in pictures:
        texts = picture["texts"]
        for a in range(len(texts)):
            for b in range(a + 1, len(texts)):
                s, t = texts[a], texts[b]
                if s["x"] + 0.5 < t["x"] + t["w"] and t["x"] + 0.5 < s["x"] + s["w"] and \
                        s["y"] + 0.5 < t["y"] + t["h"] and t["y"] + 0.5 < s["y"] + s["h"]:
                    failures.append(f"{orientation} {picture['jd']}: {s['text']!r} overlaps {t['text']!r}")
        words = " ".join(t["text"] for t in texts)
        for sat, name in NAMES.items():
            if any(t["cls"] == "label" and t["sat"] == sat for t in texts):
                labelled += 1
            elif name in words:
                legend += 1
            else:
                failures.append(f"{orientation} {picture['jd']}: {name} neither labelled nor in the legend")
        if " radii = " not in words:
            failures.append(f"{orientation} {picture['jd']}: no scale bar")
        if "east" not in words or not any(t["cls"] == "compass" and t["text"] == "E" for t in texts):
            failures.append(f"{orientation} {picture['jd']}: east is not said")
        if orientation.split()[0] not in words:
            failures.append(f"{orientation} {picture['jd']}: the orientation is not said")
    print(f"{orientation}: {len(pictures)} pictures, {labelled} labels placed, {legend} in a legend")
shutil.rmtree(work, ignore_errors=True)
for f in failures[:20]:
    print(f)
sys.exit(1 if failures else 0)
