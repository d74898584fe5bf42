// Helpers of the page-driven benchmarks: statistics, the host process's memory,
// the C++ baselines and the figure files.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = process.env.BENCH_BUILD_DIR ?? path.join(repoRoot, 'build', 'bench');
const resultsDir = path.join(repoRoot, 'build', 'bench-results');

export const rounds = (fallback: number) => Number(process.env.BENCH_ROUNDS ?? fallback);

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

export const fixed = (value: number, digits = 2) => Number(value.toFixed(digits));

export function loadAverage(): string {
  return readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
}

/** Prints the figures and keeps them in build/bench-results/NAME.json. */
export function report(name: string, figures: Record<string, unknown>): void {
  const record = { name, at: new Date().toISOString(), load: loadAverage(), ...figures };
  mkdirSync(resultsDir, { recursive: true });
  writeFileSync(path.join(resultsDir, `${name}.json`), JSON.stringify(record, null, 2) + '\n');
  console.log(`\n== ${name}\n${JSON.stringify(record, null, 2)}`);
}

function parentOf(pid: number): number | undefined {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return undefined;
  }
}

/** The host process (named `brenko-pdv`) among the descendants of `root`. */
export function hostPid(root: number): number {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const pid = Number(entry);
    let comm = '';
    try {
      comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
      continue;
    }
    if (comm !== 'brenko-pdv') continue;
    for (let up = parentOf(pid); up !== undefined && up > 1; up = parentOf(up)) if (up === root) return pid;
  }
  throw new Error(`no brenko-pdv process under ${root}`);
}

/** VmRSS and VmHWM (peak) of `pid`, KiB. */
export function memoryKiB(pid: number): { rss: number; peak: number } {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name: string) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? NaN);
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}

/** Sets the peak RSS of `pid` back to its current RSS. */
export function resetPeak(pid: number): void {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

/**
 * Runs a Google Benchmark executable of build/bench (BENCH_BUILD_DIR) with
 * repetitions; the median real time of each benchmark in microseconds, or
 * nothing when the executable is not built.
 */
export async function nativeMedians(
  executable: string,
  env: NodeJS.ProcessEnv = {},
  repetitions = 5,
): Promise<Record<string, number> | undefined> {
  const binary = path.join(buildDir, 'bench', executable);
  if (!existsSync(binary)) {
    console.log(`(${binary} is not built: no native baseline; see bench/run.sh)`);
    return undefined;
  }
  // Asynchronous: a fake back end in this process may have to answer it.
  const output = await new Promise<string>((resolve, reject) =>
    execFile(
      binary,
      [`--benchmark_repetitions=${repetitions}`, '--benchmark_format=json'],
      { env: { ...process.env, ...env }, encoding: 'utf8', maxBuffer: 16 * 1024 * 1024, timeout: 600000 },
      (error, stdout, stderr) => (error ? reject(new Error(`${executable}: ${error.message}\n${stderr}`)) : resolve(stdout)),
    ),
  );
  const scale: Record<string, number> = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 };
  const medians: Record<string, number> = {};
  type BenchmarkRun = {
    run_name: string;
    error_occurred?: boolean;
    error_message?: string;
    aggregate_name?: string;
    real_time: number;
    time_unit: string;
  };
  for (const run of JSON.parse(output).benchmarks as BenchmarkRun[]) {
    if (run.error_occurred) throw new Error(`${run.run_name}: ${run.error_message}`);
    if (run.aggregate_name !== 'median') continue;
    medians[String(run.run_name).replace(/\/real_time$/, '')] = fixed(run.real_time * scale[run.time_unit]!, 3);
  }
  return medians;
}

/**
 * Page-side helper, prepended to page scripts: `invoke(cmd, args)` sends one
 * bridge call and resolves with its value (rejects with its error).
 */
export const PAGE_INVOKE = `
const invokeWith = (message) => new Promise((resolve, reject) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = ({ data }) => {
    channel.port1.close();
    data.ok ? resolve(data.value) : reject(new Error(data.error));
  };
  window.postMessage({ type: 'brenko:invoke', ...message }, '*', [channel.port2]);
});
const invoke = (cmd, args) => invokeWith({ cmd, args });
`;
