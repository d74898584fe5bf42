// Prints one table of every goal line the benchmarks printed (format in
// bench/README.md): `RATIO <name> <value> goal <goal> [note…]`, met when
// value ≤ goal. A part that failed is listed with its exit status.
//
//   node bench/summary.mjs LOG... [--failed PART:STATUS ...]
import { readFileSync } from 'node:fs';

const LINE = /^RATIO\s+(\S+)\s+(\S+)\s+goal\s+(\S+)(?:\s+(.*))?$/;

/** The goal lines of `text`, in order; a later line of the same name replaces an earlier one. */
export function goalLines(text) {
  const found = new Map();
  for (const raw of text.split('\n')) {
    const match = LINE.exec(raw.trim());
    if (!match) continue;
    const [, name, value, goal, note] = match;
    found.set(name, { name, value: Number(value), goal: Number(goal), note: note ?? '' });
  }
  return [...found.values()];
}

const verdict = ({ value, goal }) => {
  if (!Number.isFinite(value) || !Number.isFinite(goal)) return 'no figure';
  return value <= goal ? 'met' : 'missed';
};

export function table(lines, failures = []) {
  const rows = lines.map((line) => [line.name, Number.isFinite(line.value) ? String(line.value) : 'n/a', `≤ ${line.goal}`, verdict(line), line.note]);
  for (const { part, status } of failures) rows.push([part, '—', '—', `part failed (exit ${status})`, '']);
  const header = ['figure', 'value', 'goal', 'result', 'note'];
  const widths = header.map((title, column) => Math.max(title.length, ...rows.map((row) => row[column].length)));
  const format = (row) => row.map((cell, column) => cell.padEnd(widths[column])).join('  ').trimEnd();
  return [format(header), format(widths.map((width) => '-'.repeat(width))), ...rows.map(format)].join('\n');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const logs = [];
  const failures = [];
  for (let i = 0; i < args.length; i += 1) {
    if (args[i] === '--failed') {
      const [part, status] = args[++i].split(':');
      failures.push({ part, status });
    } else {
      logs.push(args[i]);
    }
  }
  const lines = logs.flatMap((log) => goalLines(readFileSync(log, 'utf8')));
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`\n== Goals (medians; load average now ${load})`);
  console.log(table(lines, failures));
  const missed = lines.filter((line) => verdict(line) !== 'met').length;
  console.log(`${lines.length - missed} of ${lines.length} goals met${failures.length ? `, ${failures.length} part(s) failed` : ''}`);
}
