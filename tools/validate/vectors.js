// The small vector arithmetic of the reference scripts (arrays [x, y, z]), and the TT
// instant of a Julian Day as astronomy-engine takes it.
'use strict';
const A = require('astronomy-engine');

const time = (jd) => A.AstroTime.FromTerrestrialTime(jd - 2451545.0);
const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const scale = (a, k) => [a[0] * k, a[1] * k, a[2] * k];
const norm = (a) => Math.sqrt(dot(a, a));
const vec = (v) => [v.x, v.y, v.z];

module.exports = { time, sub, add, dot, scale, norm, vec };
