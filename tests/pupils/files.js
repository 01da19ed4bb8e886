// Exercise files as the program writes them (a scrambled text, an exercise
// naming it), and their page from `lacunier --page`: for the browser test and
// the browser benchmark.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const BINARY = process.env.LACUNIER_BINARY || path.join(__dirname, '..', '..', 'build', 'lacunier');

// The characters above ASCII that a text keeps, and their bytes.
const KEPT = 'üéâäàçêëèïîÄôöûùÖÜ£áíóúñÑ¿¡ß';
const CP437 = Object.fromEntries(Array.from(KEPT, (c, i) =>
  [c, [0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x88, 0x89, 0x8a, 0x8b, 0x8c, 0x8e, 0x93, 0x94, 0x96, 0x97,
    0x99, 0x9a, 0x9c, 0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa8, 0xad, 0xe1][i]]));

function cp437(text) {
  return Array.from(text, (c) => CP437[c] ?? c.charCodeAt(0));
}

// Each byte shifted by the key byte of its place (the key's length standing
// in for its character 0) and the line's length; a CR is stored as the key
// byte.
function scramble(bytes, key) {
  const n = bytes.length;
  const m = key.length;
  return bytes.map((b, idx) => {
    const r = (idx + 1) % m;
    const k = r === 0 ? m : key.charCodeAt(r - 1);
    const v = (b + k + n) % 256;
    return v === 13 ? k : v;
  });
}

function dosLines(lines) {
  const out = [];
  for (const l of lines) out.push(...l, 13, 10);
  return Buffer.from(out);
}

// A text file NAME.LXO of these lines and its exercise NAME.LXX, with the
// rules code (none when null) and the words shown as "page:line:word"
// (counted from 1); then their page, written by the program.
function writeExerciseFiles(dir, name, lines, shown, code) {
  const text = name + '.LXO';
  fs.writeFileSync(path.join(dir, text),
    dosLines(lines.map((l, i) => scramble(cp437(i === 0 ? text + l : l), text))));
  const header = code === null ? text : text + '£' + code;
  const records = shown.map((s) => '£' + s.split(':').join('£'));
  const exercise = path.join(dir, name + '.LXX');
  fs.writeFileSync(exercise, dosLines([header, ...records].map(cp437)));
  return exercise;
}

// The rules code: screen, groups, reading, consultations, reading tens,
// consultation seconds - 1, principle.
function code({ symbols, groups, reading, consultations = 0, tens = 0, seconds = 1, placed }) {
  return (symbols ? '2' : '1') + (groups ? '1' : '2') + (reading ? '1' : '2') +
    consultations + tens + (seconds - 1) + (placed ? '1' : '2');
}

// Runs the program on a command line; what it printed (the path written).
function lacunier(...args) {
  return execFileSync(BINARY, args, { encoding: 'utf8' }).trim();
}

function writeExercise(dir, name, lines, shown, code) {
  return lacunier('--page', writeExerciseFiles(dir, name, lines, shown, code));
}


module.exports = { KEPT, BINARY, code, writeExercise, writeExerciseFiles, lacunier };
