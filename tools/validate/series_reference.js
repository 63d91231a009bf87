#!/usr/bin/env node
// Reference values for the series tests: heliocentric L, B, R of the Earth and Jupiter from
// the complete VSOP87 D series (astronomia 4.2.0's evaluator), and the geometric
// geocentric ecliptic longitude and latitude of Jupiter, mean equinox of date, from
// astronomy-engine 2.1.19 (its own planetary model; no light time, no aberration).
//   node tools/validate/series_reference.js
'use strict';
const A = require('astronomy-engine');
const path = require('path');
const lib = (name) => require(path.join(__dirname, 'node_modules', 'astronomia', 'lib', name));
const { Planet } = lib('planetposition.cjs').default;
const earthData = lib('data/vsop87Dearth.cjs').default;
const jupiterData = lib('data/vsop87Djupiter.cjs').default;

const earth = new Planet(earthData);
const jupiter = new Planet(jupiterData);
const jds = [2305447.5, 2378496.5, 2415020.0, 2449095.5, 2451545.0, 2457388.5, 2488069.5, 2524593.5, 2597641.5];

const rad2deg = 180 / Math.PI;
for (const jd of jds) {
  const e = earth.position(jd);
  const j = jupiter.position(jd);
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const vj = A.HelioVector(A.Body.Jupiter, t);
  const ve = A.HelioVector(A.Body.Earth, t);
  const geo = new A.Vector(vj.x - ve.x, vj.y - ve.y, vj.z - ve.z, t);
  const ecl = A.RotateVector(A.Rotation_EQJ_ECT(t), geo);
  const sph = A.SphereFromVector(ecl);
  const meanLon = ((sph.lon - A.e_tilt(t).dpsi / 3600) % 360 + 360) % 360;
  console.log(`    {${jd.toFixed(1)}, ${e.lon.toFixed(12)}, ${e.lat.toFixed(12)}, ${e.range.toFixed(12)}, ` +
    `${j.lon.toFixed(12)}, ${j.lat.toFixed(12)}, ${j.range.toFixed(12)}, ${meanLon.toFixed(8)}, ${sph.lat.toFixed(8)}},`);
}
