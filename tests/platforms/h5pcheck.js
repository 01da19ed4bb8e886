// Checks an .h5p file as an H5P server takes an upload, offline: the
// package validator of @lumieducation/h5p-server on the zip (sizes), the
// package extracted by its importer, then validated (h5p.json against its
// schema, content/content.json, allowed file types). Then reads
// content.json's text blocks by H5P.Blanks' rules, with nothing from
// LACUNIER's writer, and prints a line each:
//   valid
//   block N: GAP|GAP|...          (the answers of block N, in order)
//   text N: TEXT                  (what block N shows, each gap as [[n]])
//   labels ok | label NAME: WHAT  (the labels a pupil sees)
//   behaviour caseSensitive=BOOL
// or "invalid ERROR" and exit code 2.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const PackageValidator = require('@lumieducation/h5p-server/build/src/PackageValidator').default;
const PackageImporter = require('@lumieducation/h5p-server/build/src/PackageImporter').default;
const { H5PConfig, LibraryManager, fsImplementations } = require('@lumieducation/h5p-server');

// The tags H5P.Blanks' text blocks allow (its editor's enter mode p, and
// what its semantics list).
const ALLOWED_TAGS = new Set(['p', 'br', 'strong', 'em', 'u', 'del', 'code']);

// The fields a pupil sees, with the content type's English defaults and the
// placeholders it fills in.
const LABELS = {
  showSolutions: ['Show solution', []],
  tryAgain: ['Retry', []],
  checkAnswer: ['Check', []],
  submitAnswer: ['Submit', []],
  notFilledOut: ['Please fill in all blanks to view solution', []],
  answerIsCorrect: ["':ans' is correct", [':ans']],
  answerIsWrong: ["':ans' is wrong", [':ans']],
  answeredCorrectly: ['Answered correctly', []],
  answeredIncorrectly: ['Answered incorrectly', []],
  solutionLabel: ['Correct answer:', []],
  inputLabel: ['Blank input @num of @total', ['@num', '@total']],
  inputHasTipLabel: ['Tip available', []],
  tipLabel: ['Tip', []],
  scoreBarLabel: ['You got :num out of :total points', [':num', ':total']],
  a11yCheck: ['Check the answers. The responses will be marked as correct, incorrect, or unanswered.', []],
  a11yShowSolution: ['Show the solution. The task will be marked with its correct solution.', []],
  a11yRetry: ['Retry the task. Reset all responses and start the task over again.', []],
  a11yCheckingModeHeader: ['Checking mode', []],
};
// A label left in English has one of the words of the English defaults.
const ENGLISH = /\b(the|of|is|are|you|your|got|out|answers?|answered|correctly|incorrectly|wrong|check|checking|retry|show|blanks?|input|tip|available|fill|please|submit|cancel|finish|confirm|sure|wish|task|marked|reset|start|over|again)\b/i;
const isFrench = (s) => typeof s === 'string' && s.trim() !== '' && !ENGLISH.test(s.replace(/[:@][a-z]+/g, ''));

function decodeEntities(s) {
  const named = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };
  return s.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (m, e) => {
    if (e[0] === '#') return String.fromCodePoint(e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10));
    if (e.toLowerCase() in named) return named[e.toLowerCase()];
    throw new Error('unknown entity ' + m);
  });
}

// A block as H5P.Blanks reads it: "*...*" a gap (an empty pair is no gap),
// the answer before a ":" (a tip), alternatives split at "/", entities
// decoded afterwards.
function readBlock(html) {
  for (const m of html.matchAll(/<\/?([a-zA-Z0-9]+)[^>]*>/g)) {
    if (!ALLOWED_TAGS.has(m[1].toLowerCase())) throw new Error('tag not allowed: ' + m[0]);
  }
  const gaps = [];
  let text = '';
  let rest = html;
  for (;;) {
    const start = rest.indexOf('*');
    const end = start < 0 ? -1 : rest.indexOf('*', start + 1);
    if (end < 0) {
      if (start >= 0) throw new Error('a lone asterisk: ' + rest);
      text += rest;
      break;
    }
    const inside = rest.slice(start + 1, end);
    text += rest.slice(0, start);
    if (inside.length === 0) throw new Error('an empty gap');
    const answer = inside.split(':')[0];
    if (inside.includes(':')) throw new Error('a tip: ' + inside);
    const alternatives = answer.split('/').map((a) => decodeEntities(a.trim()));
    if (alternatives.length !== 1) throw new Error('alternatives: ' + inside);
    gaps.push(alternatives[0]);
    text += '[[' + gaps.length + ']]';
    rest = rest.slice(end + 1);
  }
  text = decodeEntities(text.replace(/<br>/g, '\\n').replace(/<\/p>\n?<p>/g, '\\n\\n').replace(/<\/?p>/g, ''));
  return { gaps, text };
}

function checkLabels(content) {
  const problems = [];
  for (const [name, [english, placeholders]] of Object.entries(LABELS)) {
    const value = content[name];
    if (typeof value !== 'string' || value === '') problems.push(name + ': missing');
    else if (value === english || !isFrench(value)) problems.push(name + ': not French: ' + value);
    else for (const p of placeholders) if (!value.includes(p)) problems.push(name + ': no ' + p);
  }
  for (const dialog of ['confirmCheck', 'confirmRetry']) {
    for (const field of ['header', 'body', 'cancelLabel', 'confirmLabel']) {
      const value = content[dialog] && content[dialog][field];
      if (!isFrench(value)) problems.push(dialog + '.' + field + ': not French');
    }
  }
  const feedback = content.overallFeedback && content.overallFeedback[0];
  if (!feedback || !isFrench(feedback.feedback) || !feedback.feedback.includes('@score') ||
      !feedback.feedback.includes('@total') || feedback.from !== 0 || feedback.to !== 100) {
    problems.push('overallFeedback: ' + JSON.stringify(content.overallFeedback));
  }
  if (!isFrench(content.text)) problems.push('text: not French');
  return problems;
}

async function main() {
  const file = process.argv[2];
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lacunier-h5p-'));
  try {
    const validator = new PackageValidator(new H5PConfig(undefined),
      new LibraryManager(new fsImplementations.FileLibraryStorage(path.join(scratch, 'libraries'))));
    const extracted = path.join(scratch, 'package');
    try {
      await validator.validateFileSizes(file);
      await PackageImporter.extractPackage(file, extracted, { includeContent: true, includeMetadata: true, includeLibraries: false });
      await validator.validateExtractedPackage(extracted, true, false);
    } catch (e) {
      console.log('invalid ' + e.message);
      process.exitCode = 2;
      return;
    }
    const metadata = JSON.parse(fs.readFileSync(path.join(extracted, 'h5p.json'), 'utf8'));
    const content = JSON.parse(fs.readFileSync(path.join(extracted, 'content', 'content.json'), 'utf8'));
    console.log('valid');
    const dep = metadata.preloadedDependencies.find((d) => d.machineName === metadata.mainLibrary);
    console.log('main ' + metadata.mainLibrary + ' ' + (dep ? dep.majorVersion + '.' + dep.minorVersion : 'none') +
      ' ' + metadata.language + ' ' + JSON.stringify(metadata.embedTypes) + ' ' + metadata.title);
    if (!Array.isArray(content.questions) || content.questions.length < 1 || content.questions.length > 31) {
      throw new Error('1 to 31 text blocks, not ' + (content.questions || []).length);
    }
    content.questions.forEach((block, i) => {
      const { gaps, text } = readBlock(block);
      console.log('block ' + (i + 1) + ': ' + gaps.join('|'));
      console.log('text ' + (i + 1) + ': ' + text);
    });
    const problems = checkLabels(content);
    console.log(problems.length ? problems.map((p) => 'label ' + p).join('\n') : 'labels ok');
    console.log('behaviour caseSensitive=' + content.behaviour.caseSensitive);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.log('error ' + e.message);
  process.exitCode = 1;
});
