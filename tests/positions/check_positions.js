#!/usr/bin/env node
// The satellites' positions of --at (the export's rows of type position) against an
// independent source computed here: astronomy-engine's JupiterMoons (Lieske's E5 theory),
// the Earth and Jupiter from its own planetary theory, each satellite one light time
// earlier (its own), projected on the sky in Jupiter's axes (X along its equator toward the
// west, Y toward its north, in its equatorial radii) with the IAU pole astronomy-engine
// gives. Prints the largest differences; fails when one is above the bound given.
//   node check_positions.js EXPORT.json BOUND_RADII
'use strict';
const fs = require('fs');
const path = require('path');
const A = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));

const [file, boundText] = process.argv.slice(2);
const bound = Number(boundText);
const rows = JSON.parse(fs.readFileSync(file, 'utf8')).events.filter((e) => e.type === 'position');
const MOONS = ['io', 'europa', 'ganymede', 'callisto'];
const RADIUS_AU = 71492 / A.KM_PER_AU;
const dot = (a, b) => a.x * b.x + a.y * b.y + a.z * b.z;
const sub = (a, b) => ({ x: a.x - b.x, y: a.y - b.y, z: a.z - b.z });
const add = (a, b) => ({ x: a.x + b.x, y: a.y + b.y, z: a.z + b.z });
const scale = (a, k) => ({ x: a.x * k, y: a.y * k, z: a.z * k });
const cross = (a, b) => ({ x: a.y * b.z - a.z * b.y, y: a.z * b.x - a.x * b.z, z: a.x * b.y - a.y * b.x });
const unit = (a) => scale(a, 1 / Math.sqrt(dot(a, a)));

function reference(jd, satellite) {
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const earth = A.HelioVector(A.Body.Earth, t);
  // Jupiter one light time back, then the satellite at its own light time.
  let tj = t;
  let jupiter;
  for (let k = 0; k < 4; ++k) {
    jupiter = sub(A.HelioVector(A.Body.Jupiter, tj), earth);
    tj = t.AddDays(-Math.sqrt(dot(jupiter, jupiter)) / A.C_AUDAY);
  }
  let ts = tj;
  let moon;
  for (let k = 0; k < 4; ++k) {
    const m = A.JupiterMoons(ts)[MOONS[satellite - 1]];
    moon = sub(add(A.HelioVector(A.Body.Jupiter, ts), m), earth);
    ts = t.AddDays(-Math.sqrt(dot(moon, moon)) / A.C_AUDAY);
  }
  const axis = A.RotationAxis(A.Body.Jupiter, tj).north;
  const distance = Math.sqrt(dot(jupiter, jupiter));
  const u = scale(jupiter, 1 / distance);
  const north = unit(sub(axis, scale(u, dot(axis, u))));
  const west = cross(u, north);
  const plane = sub(scale(moon, 1 / dot(moon, u)), u);
  return { x: (dot(plane, west) * distance) / RADIUS_AU, y: (dot(plane, north) * distance) / RADIUS_AU };
}

const worst = [0, 0, 0, 0, 0];
let sum = 0;
for (const row of rows) {
  const r = reference(row.jd_tt, row.satellite);
  const off = Math.hypot(row.x_radii - r.x, row.y_radii - r.y);
  worst[row.satellite] = Math.max(worst[row.satellite], off);
  sum += off;
}
const days = rows.length ? rows[rows.length - 1].jd_tt - rows[0].jd_tt : 0;
console.log(`${rows.length} positions over ${days.toFixed(0)} days; largest difference, Jupiter radii: ` +
  `Io ${worst[1].toFixed(4)}, Europa ${worst[2].toFixed(4)}, Ganymede ${worst[3].toFixed(4)}, ` +
  `Callisto ${worst[4].toFixed(4)}; mean ${(sum / Math.max(rows.length, 1)).toFixed(4)}`);
if (rows.length < 100 || Math.max(...worst) > bound) {
  console.log(`FAILED: more than ${bound} radii, or too few positions`);
  process.exit(1);
}
