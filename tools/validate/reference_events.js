#!/usr/bin/env node
// Reference contact times of the Galilean satellites' phenomena, from astronomy-engine
// (its planets and its JupiterMoons theory), with the physically correct geometry:
//   - occultations and transits: the satellite's centre on Jupiter's apparent limb as seen
//     from the Earth, with light time applied to Jupiter and to the satellite separately;
//   - eclipses: the satellite's centre on the boundary of Jupiter's shadow, both for a
//     cylindrical shadow (lines parallel to the Sun-Jupiter direction: "cyl") and for the
//     middle of the penumbra (lines from the Sun's centre tangent to the limb: "pen");
//   - shadow transits: the line from the Sun's centre through the satellite's centre on
//     Jupiter's outline;
//   eclipses and shadow transits happen at Jupiter and are seen one light time (from the
//   satellite, resp. from Jupiter) later.
// Jupiter is an oblate spheroid (71492 km by 66854 km) with the IAU pole. Times are TT
// Julian Days (the time scale of satphen), each root refined to 0.1 s.
//
//   node reference_events.js JD_START DAYS [--ut] > fixture.txt
// With --ut the times written are Universal Time (TT minus astronomy-engine's own Delta T).
// Output lines: satellite kind contact jd [model]
//   kind Occ Tra Ecl Sha, contact start|end, model cyl|pen for eclipses.
'use strict';
const A = require('astronomy-engine');

const C_AU_PER_DAY = A.C_AUDAY;
const KM_PER_AU = A.KM_PER_AU;
const EQ_RADIUS = 71492 / KM_PER_AU;
const POLAR_RADIUS = 66854 / KM_PER_AU;
const MOONS = ['io', 'europa', 'ganymede', 'callisto'];

const { time, sub, add, dot, scale, norm, vec } = require('./vectors.js');

function jupiter(jd) { return vec(A.HelioVector(A.Body.Jupiter, time(jd))); }
function earth(jd) { return vec(A.HelioVector(A.Body.Earth, time(jd))); }
function moon(jd, k) {
  const m = A.JupiterMoons(time(jd))[MOONS[k]];
  return add(jupiter(jd), [m.x, m.y, m.z]);
}
function pole(jd) { return vec(A.RotationAxis(A.Body.Jupiter, time(jd)).north); }

// Position of a body seen from `observer` at jd, light time applied (retarded position).
function retarded(fn, jd, observer) {
  let tau = 0;
  let p = fn(jd);
  for (let i = 0; i < 3; ++i) {
    tau = norm(sub(p, observer)) / C_AU_PER_DAY;
    p = fn(jd - tau);
  }
  return p;
}

// Closest approach of the line through `from` along `dir` to Jupiter's centre `j`, in a
// space where the spheroid is a sphere of the equatorial radius: returns the distance in
// equatorial radii (1 on the outline) and whether point p lies nearer the source than j.
function outline(from, dir, p, j, n) {
  const stretch = EQ_RADIUS / POLAR_RADIUS;
  const squash = (v) => add(v, scale(n, dot(v, n) * (stretch - 1)));
  const q = squash(sub(from, j));
  const d = squash(dir);
  const u = scale(d, 1 / norm(d));
  const along = dot(q, u);
  const perp = sub(q, scale(u, along));
  return norm(perp) / EQ_RADIUS;
}

// Distance function of one kind at time jd (observation time for Occ/Tra; time at
// Jupiter for Ecl/Sha), and the side of Jupiter on which the satellite lies (true: in
// front, between source and Jupiter).
function geometry(kind, k, jd, model) {
  if (kind === 'earth') {
    const e = earth(jd);
    const j = retarded(jupiter, jd, e);
    const s = retarded((t) => moon(t, k), jd, e);
    const dir = sub(s, e);
    return { f: outline(e, dir, s, j, pole(jd)) - 1, front: norm(sub(s, e)) < norm(sub(j, e)) };
  }
  const j = jupiter(jd);
  const s = moon(jd, k);
  const sun = [0, 0, 0];
  const dir = model === 'cyl' ? sub(j, sun) : sub(s, sun);
  const from = model === 'cyl' ? s : sun;
  return { f: outline(from, dir, s, j, pole(jd)) - 1, front: norm(s) < norm(j) };
}

// Observation time of an event instant at Jupiter (satellite -> Earth light time).
function observed(kind, k, jd) {
  if (kind === 'earth') return jd;
  const source = kind === 'sha' ? jupiter(jd) : moon(jd, k);
  let t = jd;
  for (let i = 0; i < 3; ++i) t = jd + norm(sub(source, earth(t))) / C_AU_PER_DAY;
  return t;
}

function refine(kind, k, a, b, model) {
  let fa = geometry(kind, k, a, model).f;
  for (let i = 0; i < 60 && (b - a) > 0.1 / 86400; ++i) {
    const m = 0.5 * (a + b);
    const fm = geometry(kind, k, m, model).f;
    if ((fm < 0) === (fa < 0)) { a = m; fa = fm; } else { b = m; }
  }
  return 0.5 * (a + b);
}

function search(start, days) {
  const out = [];
  const step = 2 / 1440;  // 2 minutes
  for (let k = 0; k < 4; ++k) {
    for (const [kind, model] of [['earth', null], ['sun', 'cyl'], ['sun', 'pen']]) {
      let t = start;
      let prev = geometry(kind, k, t, model);
      let entered = null;
      for (t = start + step; t <= start + days; t += step) {
        const now = geometry(kind, k, t, model);
        if ((prev.f < 0) !== (now.f < 0)) {
          const root = refine(kind, k, t - step, t, model);
          if (now.f < 0) entered = root;
          else if (entered !== null) {
            const mid = geometry(kind, k, 0.5 * (entered + root), model);
            const names = kind === 'earth' ? ['Occ', 'Tra'] : ['Ecl', 'Sha'];
            const name = names[mid.front ? 1 : 0];
            const sky = name === 'Sha' ? 'sha' : kind === 'earth' ? 'earth' : 'ecl';
            if (name === 'Sha' && model === 'pen') { entered = null; prev = now; continue; }
            const tag = name === 'Ecl' ? ' ' + model : '';
            out.push(`${k + 1} ${name} start ${observed(sky, k, entered).toFixed(7)}${tag}`);
            out.push(`${k + 1} ${name} end ${observed(sky, k, root).toFixed(7)}${tag}`);
            entered = null;
          }
        }
        prev = now;
      }
    }
  }
  return out;
}

const start = Number(process.argv[2]);
const days = Number(process.argv[3] || 30);
const universal = process.argv.includes('--ut');
if (!Number.isFinite(start)) {
  console.error('usage: reference_events.js JD_START [DAYS]');
  process.exit(2);
}
console.log(`# reference contacts from astronomy-engine 2.1.19, ${universal ? 'UT' : 'TT'}, window ${start} + ${days} days`);
for (const line of search(start, days)) {
  if (!universal) { console.log(line); continue; }
  const f = line.split(' ');
  const tt = Number(f[3]);
  f[3] = (tt - (tt - 2451545.0 - time(tt).ut)).toFixed(7);  // time(tt).ut: UT days from J2000
  console.log(f.join(' '));
}
