#!/usr/bin/env node
// The web packages' dependency rules, over every npm workspace:
//  - a workspace import is declared in the importing package's package.json;
//  - no relative import reaches into another package's folder;
//  - libraries (libs/system/*) never import an app (apps/*);
//  - the shell app's folders import one way, each only from folders before it in SHELL_FOLDER_ORDER;
//  - the root tsconfig.json references every workspace with a tsconfig.json, and each package's tsconfig
//    references the workspaces it depends on (tsc -b checks them in that order).
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const readJson = (file) => JSON.parse(readFileSync(file, 'utf8'));

function workspaceDirs() {
  const dirs = [];
  for (const pattern of readJson(path.join(root, 'package.json')).workspaces ?? []) {
    if (!pattern.endsWith('/*')) {
      dirs.push(path.join(root, pattern));
      continue;
    }
    const parent = path.join(root, pattern.slice(0, -2));
    if (!existsSync(parent)) continue;
    for (const name of readdirSync(parent)) dirs.push(path.join(parent, name));
  }
  return dirs.filter((dir) => existsSync(path.join(dir, 'package.json')));
}

const packages = workspaceDirs().map((dir) => {
  const manifest = readJson(path.join(dir, 'package.json'));
  const declared = new Set(
    ['dependencies', 'devDependencies', 'peerDependencies', 'optionalDependencies'].flatMap((field) =>
      Object.keys(manifest[field] ?? {}),
    ),
  );
  return { dir, name: manifest.name, declared };
});
const byName = new Map(packages.map((pkg) => [pkg.name, pkg]));
const owner = (file) =>
  packages.filter((pkg) => file === pkg.dir || file.startsWith(pkg.dir + path.sep)).sort((a, b) => b.dir.length - a.dir.length)[0];
const isApp = (pkg) => path.relative(root, pkg.dir).startsWith('apps' + path.sep);

const SOURCE = /\.(?:[cm]?[jt]sx?)$/;
function sourceFiles(dir) {
  const out = [];
  for (const entry of readdirSync(dir)) {
    if (entry === 'node_modules' || entry === 'dist' || entry === '.tsc-out' || entry.startsWith('.')) continue;
    const full = path.join(dir, entry);
    if (statSync(full).isDirectory()) out.push(...sourceFiles(full));
    else if (SOURCE.test(entry) && !entry.endsWith('.d.ts')) out.push(full);
  }
  return out;
}

const IMPORT = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|\brequire\s*\(\s*|\bvi\.mock\s*\(\s*)['"]([^'"]+)['"]/g;
const problems = [];
for (const pkg of packages) {
  for (const file of sourceFiles(pkg.dir)) {
    if (owner(file) !== pkg) continue;
    const text = readFileSync(file, 'utf8');
    const where = path.relative(root, file);
    for (const match of text.matchAll(IMPORT)) {
      const specifier = match[1];
      const line = text.slice(0, match.index).split('\n').length;
      if (specifier.startsWith('.')) {
        const target = path.resolve(path.dirname(file), specifier);
        const targetOwner = owner(target);
        if (targetOwner && targetOwner !== pkg) {
          problems.push(`${where}:${line}: imports ${targetOwner.name}'s source by relative path ("${specifier}"); import "${targetOwner.name}" and export what it needs`);
        }
        continue;
      }
      const name = specifier.startsWith('@') ? specifier.split('/').slice(0, 2).join('/') : specifier.split('/')[0];
      const target = byName.get(name);
      if (!target || target === pkg) continue;
      if (!pkg.declared.has(name)) {
        problems.push(`${where}:${line}: imports "${name}", which ${pkg.name}'s package.json does not declare`);
      }
      if (!isApp(pkg) && isApp(target) && path.relative(root, pkg.dir).startsWith('libs' + path.sep)) {
        problems.push(`${where}:${line}: library ${pkg.name} imports the app ${name}; libraries never depend on the shell`);
      }
    }
  }
}

// The shell app's top folders in import order: a folder imports from itself and the folders before it, never
// from one after it. Tests may assemble any folders; shipped code never imports the test support.
const SHELL_SRC = path.join(root, 'apps/shells/shell-desktop/src');
const SHELL_FOLDER_ORDER = ['logging', 'platform', 'cache', 'runtime', 'offline', 'outbox', 'diagnostics', 'weblayout', 'app', 'bootstrap', '.'];
const TEST_SUPPORT = 'test-support';
const isTestFile = (file) => /\.test\.[cm]?[jt]sx?$/.test(file) || path.relative(SHELL_SRC, file).split(path.sep)[0] === TEST_SUPPORT;
const shellFolder = (file) => {
  const parts = path.relative(SHELL_SRC, file).split(path.sep);
  return parts.length === 1 ? '.' : parts[0];
};
if (existsSync(SHELL_SRC)) {
  const order = SHELL_FOLDER_ORDER.map((folder) => (folder === '.' ? 'main.ts' : folder)).join(' → ');
  for (const file of sourceFiles(SHELL_SRC)) {
    const where = path.relative(root, file);
    const from = shellFolder(file);
    if (from !== TEST_SUPPORT && !SHELL_FOLDER_ORDER.includes(from)) {
      problems.push(`${where}: the folder "${from}" has no place in the shell's folder order; add it to SHELL_FOLDER_ORDER in scripts/check-web-boundaries.mjs`);
      continue;
    }
    if (isTestFile(file)) continue;
    const text = readFileSync(file, 'utf8');
    for (const match of text.matchAll(IMPORT)) {
      const specifier = match[1];
      if (!specifier.startsWith('.')) continue;
      const target = path.resolve(path.dirname(file), specifier);
      if (!target.startsWith(SHELL_SRC + path.sep)) continue;
      const to = shellFolder(target);
      const line = text.slice(0, match.index).split('\n').length;
      if (to === TEST_SUPPORT) {
        problems.push(`${where}:${line}: shipped code imports the test support ("${specifier}")`);
      } else if (SHELL_FOLDER_ORDER.indexOf(to) > SHELL_FOLDER_ORDER.indexOf(from)) {
        problems.push(`${where}:${line}: ${from}/ imports ${to}/ ("${specifier}"), which comes after it in the shell's folder order (${order}); move the piece to the folder that uses it, or hand it over at start-up`);
      }
    }
  }
}

// tsc -b sees only what the references name.
const referenced = (tsconfigDir) => {
  const config = readJson(path.join(tsconfigDir, 'tsconfig.json'));
  return new Set((config.references ?? []).map((ref) => path.resolve(tsconfigDir, ref.path)));
};
const rootRefs = referenced(root);
for (const pkg of packages) {
  if (!existsSync(path.join(pkg.dir, 'tsconfig.json'))) continue;
  const rel = path.relative(root, pkg.dir);
  if (!rootRefs.has(pkg.dir)) problems.push(`tsconfig.json: add { "path": "${rel}" } to "references" so tsc -b checks ${pkg.name}`);
  const refs = referenced(pkg.dir);
  for (const dep of pkg.declared) {
    const target = byName.get(dep);
    if (target && existsSync(path.join(target.dir, 'tsconfig.json')) && !refs.has(target.dir)) {
      problems.push(`${rel}/tsconfig.json: add { "path": "${path.relative(pkg.dir, target.dir)}" } to "references" (${pkg.name} depends on ${dep})`);
    }
  }
}

if (problems.length > 0) {
  for (const problem of problems) console.error(problem);
  console.error(`web boundaries: ${problems.length} problem(s)`);
  process.exit(1);
}
console.log(`web boundaries: ${packages.length} workspaces checked`);
