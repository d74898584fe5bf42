/** Thrown for a task that never started because its run was stopped or ran out of time. */
export class PrefetchStopped extends Error {
  constructor() {
    super('prefetch interrompido');
  }
}

export type Limited = <T>(task: () => Promise<T>) => Promise<T>;

/**
 * Runs tasks at most `concurrency` at a time. Once `signal` is aborted no
 * queued task starts any more: it rejects with `PrefetchStopped`.
 */
export function createRequestLimiter(concurrency: number, signal: AbortSignal): Limited {
  let active = 0;
  const waiting: Array<() => void> = [];
  const release = () => {
    active -= 1;
    waiting.shift()?.();
  };
  signal.addEventListener('abort', () => waiting.splice(0).forEach((wake) => wake()));
  return async <T,>(task: () => Promise<T>) => {
    if (active >= concurrency && !signal.aborted) await new Promise<void>((wake) => waiting.push(wake));
    if (signal.aborted) throw new PrefetchStopped();
    active += 1;
    try {
      return await task();
    } finally {
      release();
    }
  };
}
