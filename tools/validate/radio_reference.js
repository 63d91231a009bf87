#!/usr/bin/env node
// Reference geometry for the radio tests: Jupiter's System III central meridian and the
// phases of Io, Europa and Ganymede at instants from 1950 to 2069, from astronomy-engine
// 2.1.19: Jupiter's geocentric place with light time (GeoVector), its pole and System III
// spin from the IAU rotation (RotationAxis: W = 284.95 + 870.5360000 d), and the moons'
// jovicentric places (JupiterMoons, Lieske's E5) one light time earlier. The longitude is
// found in Jupiter's body frame; a phase is the angle about the pole from the direction
// away from the Earth, in the sense of the moons' motion.
//   node tools/validate/radio_reference.js
'use strict';
const A = require('astronomy-engine');

const D = Math.PI / 180;
const dot = (a, b) => a.x * b.x + a.y * b.y + a.z * b.z;
const cross = (a, b) => ({x: a.y * b.z - a.z * b.y, y: a.z * b.x - a.x * b.z, z: a.x * b.y - a.y * b.x});
const scale = (a, k) => ({x: a.x * k, y: a.y * k, z: a.z * k});
const add = (a, b) => ({x: a.x + b.x, y: a.y + b.y, z: a.z + b.z});
const unit = (a) => scale(a, 1 / Math.sqrt(dot(a, a)));
const turn = (a) => ((a % 360) + 360) % 360;

function geometry(jd) {
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const geo = A.GeoVector(A.Body.Jupiter, t, false);  // Earth to Jupiter, light time applied
  const lt = Math.sqrt(dot(geo, geo)) / A.C_AUDAY;
  const seen = t.AddDays(-lt);
  const axis = A.RotationAxis(A.Body.Jupiter, seen);
  const pole = unit(axis.north);
  const node = unit(cross({x: 0, y: 0, z: 1}, pole));
  const prime = add(scale(node, Math.cos(axis.spin * D)), scale(cross(pole, node), Math.sin(axis.spin * D)));
  const toEarth = scale(geo, -1);
  const east = Math.atan2(dot(toEarth, cross(pole, prime)), dot(toEarth, prime)) / D;
  const cml = turn(-east);
  const away = unit(add(geo, scale(pole, -dot(geo, pole))));
  const ahead = cross(pole, away);
  const moons = A.JupiterMoons(seen);
  const phase = (m) => turn(Math.atan2(dot(m, ahead), dot(m, away)) / D);
  return [cml, phase(moons.io), phase(moons.europa), phase(moons.ganymede)];
}

for (let k = 0; k < 240; ++k) {
  const jd = 2433282.5 + k * 182.5913;
  console.log(`    {${jd.toFixed(4)}, ${geometry(jd).map((v) => v.toFixed(4)).join(', ')}},`);
}
