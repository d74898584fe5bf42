// Validates the package's distribution document with the web layer's own rules
// (the same check the app runs at start-up) and prints what the package is made
// of, one "name<TAB>value" line each: identifier, product, scheme, and one
// "icon<TAB>size<TAB>path" line per icon ("scalable" for the SVG).
//
//   node distribution-fields.mjs distribution.json
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import ts from 'typescript';

const sources = fileURLToPath(new URL('../../apps/shells/shell-desktop/src/', import.meta.url));

/** Transpiles `file` and the relative modules it imports into `out`, as .mjs beside each other. */
function transpileTree(file, out, done = new Set()) {
  if (done.has(file)) return;
  done.add(file);
  const { outputText } = ts.transpileModule(readFileSync(file, 'utf8'), {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  const rewritten = outputText.replace(/(from\s+['"])(\.{1,2}\/[^'"]+)(['"])/g, (_, head, specifier, tail) => {
    transpileTree(path.resolve(path.dirname(file), `${specifier}.ts`), out, done);
    return `${head}${specifier}.mjs${tail}`;
  });
  const target = path.join(out, path.relative(sources, file)).replace(/\.ts$/, '.mjs');
  mkdirSync(path.dirname(target), { recursive: true });
  writeFileSync(target, rewritten);
}

const work = mkdtempSync(path.join(tmpdir(), 'distribution-fields-'));
let assertDistribution;
try {
  const rules = path.join(sources, 'runtime/distribution/assertDistribution.ts');
  transpileTree(rules, work);
  ({ assertDistribution } = await import(pathToFileURL(path.join(work, 'runtime/distribution/assertDistribution.mjs')).href));
} finally {
  rmSync(work, { recursive: true, force: true });
}

const fail = (message) => {
  console.error(`distribution-fields: ${message}`);
  process.exit(1);
};

let distribution;
try {
  distribution = assertDistribution(JSON.parse(readFileSync(process.argv[2], 'utf8')));
} catch (error) {
  fail(error.message);
}

// The names below become file names and desktop-entry values.
if (!/^[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z][A-Za-z0-9_-]*)+$/.test(distribution.identifier)) {
  fail(`"identifier" is not a reverse-DNS application identifier: ${distribution.identifier}`);
}
if (!/^[a-z][a-z0-9+.-]*$/.test(distribution.deeplinkScheme)) fail(`"deeplinkScheme" is not a URL scheme`);
if (/[\n\r]/.test(distribution.productName)) fail(`"productName" spans lines`);

const lines = [
  `identifier\t${distribution.identifier}`,
  `product\t${distribution.productName}`,
  `scheme\t${distribution.deeplinkScheme}`,
];
for (const [size, file] of Object.entries(distribution.icons)) {
  if (typeof file !== 'string' || !/^icons\/[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(file)) {
    fail(`icon ${size}: "${file}" is not a file name under icons/`);
  }
  const square = /^(\d+)x\1$/.exec(size);
  if (size === 'scalable' ? !file.endsWith('.svg') : !square || !file.endsWith('.png')) {
    fail(`icon ${size}: the sizes are "NxN" PNG files or one "scalable" SVG`);
  }
  lines.push(`icon\t${size}\t${file}`);
}
console.log(lines.join('\n'));
