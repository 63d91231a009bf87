#!/usr/bin/env node
// Reference altitudes of Jupiter and the Sun for the site tests, from astronomy-engine
// 2.1.19: apparent topocentric places of date, without refraction, in degrees.
//   node tools/validate/altitude_reference.js
'use strict';
const A = require('astronomy-engine');
const cases = [
  ['London', 51.48, 0.0, 2457389.0], ['London', 51.48, 0.0, 2457389.25], ['London', 51.48, 0.0, 2457392.9],
  ['Tromso', 69.65, 18.96, 2457559.5], ['Tromso', 69.65, 18.96, 2457559.9],
  ['Sydney', -33.87, 151.21, 2460615.6], ['Sydney', -33.87, 151.21, 2460615.1],
  ['Quito', -0.18, -78.47, 2449100.3], ['Quito', -0.18, -78.47, 2449100.8],
  ['Fairbanks', 64.84, -147.72, 2451545.0],
];
for (const [name, lat, lon, jd] of cases) {
  const t = A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
  const site = new A.Observer(lat, lon, 0);
  const alt = (body) => {
    const eq = A.Equator(body, t, site, true, true);
    return A.Horizon(t, site, eq.ra, eq.dec, null).altitude;
  };
  console.log(`    {${lat}, ${lon}, ${jd}, ${alt(A.Body.Jupiter).toFixed(3)}, ${alt(A.Body.Sun).toFixed(3)}},  // ${name}`);
}
