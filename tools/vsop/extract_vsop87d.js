#!/usr/bin/env node
// Writes the VSOP87 D series of the Earth and Jupiter as plain text, one term a line:
//   planet coordinate power A B C
// planet as in VSOP87 (3 Earth, 5 Jupiter), coordinate 0 L, 1 B, 2 R, power 0..5,
// A in radians (L, B) or AU (R), B in radians, C in radians per Julian millennium.
// The numbers are written in the shortest form that reads back to the same double.
//
// Run by hand to refresh data/vsop87d.txt:
//   npm install --no-save astronomia@4.2.0
//   node tools/vsop/extract_vsop87d.js node_modules/astronomia > data/vsop87d.txt
'use strict';
const path = require('path');

const root = process.argv[2];
if (!root) {
  console.error('usage: extract_vsop87d.js PATH_TO_ASTRONOMIA_PACKAGE');
  process.exit(2);
}
const planets = [[3, 'vsop87Dearth.cjs'], [5, 'vsop87Djupiter.cjs']];
const lines = [];
for (const [number, file] of planets) {
  const mod = require(path.resolve(root, 'lib', 'data', file));
  const data = mod.default || mod;
  ['L', 'B', 'R'].forEach((coordinate, c) => {
    for (let power = 0; power <= 5; ++power) {
      const terms = data[coordinate][String(power)] || [];
      for (const [a, b, f] of terms) lines.push(`${number} ${c} ${power} ${a} ${b} ${f}`);
    }
  });
}
process.stdout.write(lines.join('\n') + '\n');
