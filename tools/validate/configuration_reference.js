#!/usr/bin/env node
// Reference configurations for the chart test: the apparent east-west offsets of the four
// satellites from Jupiter's centre as seen from the Earth (astronomy-engine 2.1.19:
// JupiterMoons, light time applied), east positive along ecliptic longitude of date, in
// Jupiter radii of 71492 km.
//   node tools/validate/configuration_reference.js
'use strict';
const A = require('astronomy-engine');
const MOONS = ['io', 'europa', 'ganymede', 'callisto'];
for (const jd of [2449095.5, 2449100.25, 2457388.5, 2457391.75, 2460615.5]) {
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const jup = A.GeoVector(A.Body.Jupiter, t, false);  // light time applied, no aberration
  const dist = Math.hypot(jup.x, jup.y, jup.z);
  const tj = t.AddDays(-dist / A.C_AUDAY);
  const moons = A.JupiterMoons(tj);
  const jecl = A.Ecliptic(jup);
  const out = MOONS.map((m) => {
    const v = new A.Vector(jup.x + moons[m].x, jup.y + moons[m].y, jup.z + moons[m].z, t);
    const ecl = A.Ecliptic(v);
    let dlon = ecl.elon - jecl.elon;  // degrees
    if (dlon > 180) dlon -= 360; if (dlon < -180) dlon += 360;
    const east = dlon * Math.cos(jecl.elat * Math.PI / 180) * Math.PI / 180 * dist * A.KM_PER_AU / 71492;
    return east.toFixed(3);
  });
  console.log(`    {${jd}, {${out.join(', ')}}},`);
}
