#!/usr/bin/env node
// clang-tidy over the host's translation units, skipping those it already passed unchanged.
//
//   node scripts/clang-tidy-cached.mjs BUILD_DIR JOBS [PATH_REGEX]
//
// A unit is unchanged when its compile command, the contents of every file of this repository it includes
// (read from the compiler's dependency file), the paths of the system headers it includes, .clang-tidy and
// the clang-tidy version are. Passes are remembered by that key, like ccache, in CLANG_TIDY_CACHE_DIR
// (default: ~/.cache/brenko-pdv-clang-tidy), with paths taken relative to the checkout so that another
// checkout of the same sources reuses them. A unit without a dependency file (not built yet) always runs.
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(root, process.argv[2] ?? 'build/e2e');
const jobs = Math.max(1, Number(process.argv[3] ?? 2));
const cacheDir =
  process.env.CLANG_TIDY_CACHE_DIR ??
  path.join(process.env.XDG_CACHE_HOME ?? path.join(os.homedir(), '.cache'), 'brenko-pdv-clang-tidy');
// Generated sources (the packed web layer) live in the build tree and are left out.
const checked = /\/src-desktop\/(base|src|app)\/.*\.cpp$/;
// Optionally only the units whose path matches, e.g. while working on one module.
const only = process.argv[4] ? new RegExp(process.argv[4]) : null;

const sha256 = (data) => createHash('sha256').update(data).digest('hex');
const relative = (file) => (file.startsWith(root + '/') ? file.slice(root.length + 1) : file);

const version = spawnSync('clang-tidy', ['--version'], { encoding: 'utf8' }).stdout;
const config = readFileSync(path.join(root, '.clang-tidy'), 'utf8');
const fileHashes = new Map();
const contentHash = (file) => {
  if (!fileHashes.has(file)) fileHashes.set(file, existsSync(file) ? sha256(readFileSync(file)) : 'missing');
  return fileHashes.get(file);
};

// The files a unit included when it was last compiled, or nothing when it was not.
function dependencies(entry) {
  const output = / -o (\S+)/.exec(entry.command)?.[1];
  if (!output) return null;
  const depfile = path.resolve(entry.directory, output) + '.d';
  if (!existsSync(depfile)) return null;
  const text = readFileSync(depfile, 'utf8').replace(/\\\n/g, ' ');
  const colon = text.indexOf(': ');
  if (colon < 0) return null;
  return [...new Set(text.slice(colon + 2).split(/\s+/).filter(Boolean))]
    .map((file) => path.resolve(entry.directory, file))
    .sort();
}

function cacheKey(entry) {
  const deps = dependencies(entry);
  if (!deps || !deps.includes(entry.file)) return null;
  const hash = createHash('sha256');
  hash.update(version).update('\0').update(config).update('\0');
  hash.update(entry.command.split(root + '/').join('')).update('\0');
  for (const dep of deps) {
    const inRepo = dep.startsWith(root + '/');
    hash.update(relative(dep)).update(inRepo ? ':' + contentHash(dep) : '').update('\0');
  }
  return hash.digest('hex');
}

const entries = JSON.parse(readFileSync(path.join(buildDir, 'compile_commands.json'), 'utf8')).filter(
  (entry) => checked.test(entry.file) && (!only || only.test(entry.file)),
);
mkdirSync(cacheDir, { recursive: true });
const pending = [];
for (const entry of entries) {
  const key = cacheKey(entry);
  if (key && existsSync(path.join(cacheDir, key))) continue;
  pending.push({ file: entry.file, key });
}
console.log(`clang-tidy: ${pending.length} of ${entries.length} units changed since they last passed`);

function tidy({ file, key }) {
  return new Promise((resolve) => {
    const child = spawn('clang-tidy', ['--quiet', '-p', buildDir, file], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.stderr.on('data', (chunk) => (out += chunk));
    child.on('close', (code) => {
      if (code === 0 && key) writeFileSync(path.join(cacheDir, key), relative(file) + '\n');
      resolve({ file, code, out });
    });
  });
}

const failed = [];
let next = 0;
await Promise.all(
  Array.from({ length: Math.min(jobs, pending.length) }, async () => {
    while (next < pending.length) {
      const result = await tidy(pending[next++]);
      if (result.code !== 0) failed.push(result);
    }
  }),
);
for (const { file, out } of failed) {
  const findings = out.split('\n').filter((line) => /(error|warning):/.test(line));
  console.log(`${relative(file)}:\n${(findings.length ? findings : [out.trim()]).join('\n')}`);
}
if (failed.length) {
  console.error(`clang-tidy: ${failed.length} unit(s) failed`);
  process.exit(1);
}
