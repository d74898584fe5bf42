// The start-up's steps on the page's own clock (User Timing marks), read by the start-up timeline tool of the
// benchmarks. Each step is marked once per page, and only a few dozen steps ever: the timeline never grows.
const MAX_STEPS = 32;
const marked = new Set<string>();

export function markStartup(step: string): void {
  if (marked.has(step) || marked.size >= MAX_STEPS) return;
  marked.add(step);
  try {
    performance.mark(`startup:${step}`);
  } catch {
    // A page without the User Timing API: nothing to mark.
  }
}
