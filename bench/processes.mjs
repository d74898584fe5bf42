// Process helpers of the start-up benchmarks: the tree a WebDriver session
// starts (host, web and network processes, the sandbox around them) and a
// clean end of it, so that no process still writes into a test home when the
// home is removed.
import { readFileSync, readdirSync, rmSync } from 'node:fs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return undefined;
  }
}

/** Every process below `pid`, children before grandchildren. */
export function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const parent = parentOf(Number(entry));
    if (parent !== undefined) parents.set(Number(entry), parent);
  }
  const found = [];
  const queue = [pid];
  while (queue.length) {
    const current = queue.shift();
    for (const [child, parent] of parents) {
      if (parent === current) {
        found.push(child);
        queue.push(child);
      }
    }
  }
  return found;
}

/** The direct children of `pid`. */
export function children(pid) {
  return descendants(pid).filter((child) => parentOf(child) === pid);
}

function statFields(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  } catch {
    return null;
  }
}

/** The process's start time (clock ticks after boot): a pid used again by a later process has another. */
const startTime = (pid) => statFields(pid)?.[19] ?? null;

/** Gone, a zombie that only waits for its parent to collect it, or its pid now another process's. */
function ended(pid, started) {
  const fields = statFields(pid);
  return fields === null || fields[0] === 'Z' || fields[19] !== started;
}

function signal(pid, name) {
  try {
    process.kill(pid, name);
  } catch {
    // already gone
  }
}

/**
 * Ends `roots` and everything they started, and resolves once every one of
 * those processes has exited. The tree is read before the first signal: a web
 * process whose host has gone is re-parented and would be missed later.
 * What is still running after `graceMs` is killed.
 */
export async function endProcessTree(roots, { graceMs = 15000 } = {}) {
  const tree = new Map();
  const note = (pid) => {
    if (tree.has(pid)) return;
    const started = startTime(pid);
    if (started !== null) tree.set(pid, started);
  };
  for (const root of roots) {
    if (root === undefined) continue;
    note(root);
    for (const pid of descendants(root)) note(pid);
  }
  for (const root of roots) if (root !== undefined) signal(root, 'SIGTERM');
  const running = () => [...tree].filter(([pid, started]) => !ended(pid, started)).map(([pid]) => pid);
  const waitAll = async (deadline) => {
    while (Date.now() < deadline) {
      // Processes started while the tree was ending are waited for too.
      for (const pid of running()) for (const child of descendants(pid)) note(child);
      if (running().length === 0) return true;
      await sleep(25);
    }
    return false;
  };
  if (await waitAll(Date.now() + graceMs)) return;
  for (const pid of running()) signal(pid, 'SIGKILL');
  if (!(await waitAll(Date.now() + 5000))) {
    console.warn(`bench: processes still running after SIGKILL: ${running().join(' ')}`);
  }
}

/** Removes a test home whose processes have all ended. */
export function removeHome(home) {
  rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
}
