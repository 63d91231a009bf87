#!/usr/bin/env node
// Reference times of maximum of the Galilean satellites' mutual events, from astronomy-engine
// (its planets and its JupiterMoons theory), written independently of satphen:
//   - occultations: the angle between two satellites seen from the Earth's centre, each at
//     its own light time, against the sum of their angular radii;
//   - eclipses: the distance of the passive's centre from the line from the Sun's centre
//     through the active (taken earlier by the light time between them along the Sun's
//     direction), at the time the passive sends the light seen, against the penumbra's
//     radius there plus the passive's.
// Each smallest separation (scanned every 2 minutes, refined by golden section to 0.1 s)
// at which the disks, or the penumbra and the disk, overlap is written as
//   kind active passive jd_max depth_km
// kind occ|ecl, jd TT, depth the overlap at maximum (the sum of the reaches less the
// separation), km.
//
//   node mutual_reference.js JD_START DAYS > fixture.txt
'use strict';
const A = require('astronomy-engine');

const C = A.C_AUDAY;
const KM = A.KM_PER_AU;
const SUN_KM = 695700;
const RADIUS = [1821.6, 1560.8, 2631.2, 2410.3];
const MOONS = ['io', 'europa', 'ganymede', 'callisto'];

const { time, sub, add, dot, scale, norm, vec } = require('./vectors.js');

const earth = (jd) => vec(A.HelioVector(A.Body.Earth, time(jd)));
function moon(jd, k) {
  const m = A.JupiterMoons(time(jd))[MOONS[k]];
  return add(vec(A.HelioVector(A.Body.Jupiter, time(jd))), [m.x, m.y, m.z]);
}
function retarded(k, jd, observer) {
  let p = moon(jd, k);
  for (let i = 0; i < 3; ++i) p = moon(jd - norm(sub(p, observer)) / C, k);
  return p;
}

// Separation and reach (km at the passive) of an occultation of b by a, seen at jd.
function occultation(a, b, jd) {
  const e = earth(jd);
  const pa = sub(retarded(a, jd, e), e), pb = sub(retarded(b, jd, e), e);
  const angle = Math.acos(Math.min(1, dot(pa, pb) / (norm(pa) * norm(pb))));
  const db = norm(pb) * KM;
  return { sep: angle * db, reach: (Math.asin(RADIUS[a] / (norm(pa) * KM)) + Math.asin(RADIUS[b] / db)) * db,
           front: norm(pa) < norm(pb) };
}

// The shadow of a on b, the light of b seen at jd (heliocentric frame: the Sun at rest).
function eclipse(a, b, jd) {
  const e = earth(jd);
  const m = retarded(b, jd, e);
  const te = jd - norm(sub(m, e)) / C;
  const away = scale(m, 1 / norm(m));
  let n = moon(te, a);
  for (let i = 0; i < 2; ++i) n = moon(te - dot(sub(m, n), away) / C, a);
  const axis = scale(n, 1 / norm(n));
  const l = norm(n) * KM;
  const q = scale(sub(m, n), KM);
  const d = dot(q, axis);
  const sep = norm(sub(q, scale(axis, d)));
  return { sep, reach: RADIUS[a] + d * (SUN_KM + RADIUS[a]) / l + RADIUS[b], front: d > 0 };
}

function minimum(f, lo, hi) {
  const g = 0.6180339887498949;
  let x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  let f1 = f(x1).sep, f2 = f(x2).sep;
  while (hi - lo > 0.1 / 86400) {
    if (f1 < f2) { hi = x2; x2 = x1; f2 = f1; x1 = hi - g * (hi - lo); f1 = f(x1).sep; }
    else { lo = x1; x1 = x2; f1 = f2; x2 = lo + g * (hi - lo); f2 = f(x2).sep; }
  }
  return 0.5 * (lo + hi);
}

const start = Number(process.argv[2]), days = Number(process.argv[3]);
const step = 2 / 1440;
const out = [];
for (let a = 0; a < 4; ++a) {
  for (let b = 0; b < 4; ++b) {
    if (a === b) continue;
    for (const [kind, fn] of [['occ', occultation], ['ecl', eclipse]]) {
      const f = (t) => fn(a, b, t);
      let s0 = f(start - step).sep, s1 = f(start).sep;
      for (let t = start + step; t <= start + days + step; t += step) {
        const s2 = f(t).sep;
        if (s1 < s0 && s1 <= s2) {
          const jd = minimum(f, t - 2 * step, t);
          const g = f(jd);
          if (g.front && g.sep < g.reach && jd > start && jd < start + days)
            out.push([jd, `${kind} ${a + 1} ${b + 1} ${jd.toFixed(6)} ${(g.reach - g.sep).toFixed(0)}`]);
        }
        s0 = s1;
        s1 = s2;
      }
    }
  }
}
out.sort((x, y) => x[0] - y[0]);
console.log(`# astronomy-engine 2.1.19 (JupiterMoons): mutual events, JD ${start} + ${days} d`);
for (const [, line] of out) console.log(line);
