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

/** Gone, or a zombie that only waits for its parent to collect it. */
function ended(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return true;
  }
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
  const pids = new Set();
  for (const root of roots) {
    if (root === undefined) continue;
    pids.add(root);
    for (const pid of descendants(root)) pids.add(pid);
  }
  for (const root of roots) if (root !== undefined) signal(root, 'SIGTERM');
  const waitAll = async (deadline) => {
    while (Date.now() < deadline) {
      // Processes started while the tree was ending are waited for too.
      for (const pid of [...pids]) for (const child of descendants(pid)) pids.add(child);
      if ([...pids].every(ended)) return true;
      await sleep(25);
    }
    return false;
  };
  if (await waitAll(Date.now() + graceMs)) return;
  for (const pid of pids) if (!ended(pid)) signal(pid, 'SIGKILL');
  if (!(await waitAll(Date.now() + 5000))) {
    throw new Error(`processes still running after SIGKILL: ${[...pids].filter((pid) => !ended(pid)).join(' ')}`);
  }
}

/** Removes a test home whose processes have all ended. */
export function removeHome(home) {
  rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
}
