#!/usr/bin/env node
// Reference positions for the satellite tests: jovicentric geometric positions of Io,
// Europa, Ganymede and Callisto from astronomy-engine 2.1.19 (JupiterMoons, the E5 theory
// of Lieske; no light time applied), turned from J2000 equatorial axes into the mean
// ecliptic and equinox of date, in the equatorial radius of Jupiter of the theory (71398 km; 71492 km today).
//   node tools/validate/satellite_reference.js
'use strict';
const A = require('astronomy-engine');

const KM_PER_AU = 149597870.7;
const RADIUS_KM = 71398;  // the equatorial radius the theory's mean distances are given in
const jds = [2415020.5, 2422000.5, 2430000.5, 2437000.5, 2444000.5, 2449095.5,
             2451545.0, 2455000.5, 2460000.5, 2466000.5, 2473000.5, 2488069.5];

// Ecliptic of date, mean equinox: the true-ecliptic rotation turned back by the nutation
// in longitude (the ecliptic plane itself does not nutate).
function toMeanEclipticOfDate(t, v) {
  const e = A.RotateVector(A.Rotation_EQJ_ECT(t), v);
  const dpsi = A.e_tilt(t).dpsi / 3600 * Math.PI / 180;
  const c = Math.cos(dpsi), s = Math.sin(dpsi);
  return [e.x * c + e.y * s, -e.x * s + e.y * c, e.z];
}

const scale = KM_PER_AU / RADIUS_KM;
for (const jd of jds) {
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const m = A.JupiterMoons(t);
  const row = [m.io, m.europa, m.ganymede, m.callisto].map((s) =>
    toMeanEclipticOfDate(t, new A.Vector(s.x, s.y, s.z, t)).map((q) => (q * scale).toFixed(6)).join(', '));
  console.log(`    {${jd.toFixed(1)}, {{${row.join('}, {')}}}},`);
}
