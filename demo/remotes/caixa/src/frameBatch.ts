/** A store as React's `useSyncExternalStore` reads it. */
export interface Store<T> {
  getState(): T;
  subscribe(listener: () => void): () => void;
}

/** Runs `run` once, at the next frame; gives a function that calls it off. */
export type FrameScheduler = (run: () => void) => () => void;

/** A page that draws no frames (a hidden window) still gets its changes after this long. */
const FRAME_FALLBACK_MS = 100;

export const nextFrame: FrameScheduler = (run) => {
  let pending = true;
  const once = () => {
    if (!pending) return;
    cancel();
    run();
  };
  const frame = requestAnimationFrame(once);
  const timer = setTimeout(once, FRAME_FALLBACK_MS);
  const cancel = () => {
    pending = false;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  return cancel;
};

/**
 * The view of a store that the screen draws: its listeners hear of the changes of one frame once, right before the
 * frame, so a scanner's burst of several lines within a frame is drawn once. The store itself takes every change at
 * once (nothing typed is held back, lost or reordered); only its view waits. A change for which `urgent` holds
 * (another mode of the input line, say) is passed on at once.
 */
export function frameBatched<T>(source: Store<T>, urgent: (shown: T, next: T) => boolean, schedule: FrameScheduler = nextFrame): Store<T> {
  const listeners = new Set<() => void>();
  let shown = source.getState();
  let cancel: (() => void) | null = null;
  let detach: (() => void) | null = null;

  const flush = () => {
    cancel?.();
    cancel = null;
    const next = source.getState();
    if (next === shown) return;
    shown = next;
    for (const listener of [...listeners]) listener();
  };
  const changed = () => {
    if (urgent(shown, source.getState())) flush();
    else cancel ??= schedule(flush);
  };

  return {
    // Unwatched, the view is the store as it is.
    getState: () => (detach ? shown : source.getState()),
    subscribe(listener) {
      listeners.add(listener);
      if (!detach) {
        shown = source.getState();
        detach = source.subscribe(changed);
      }
      return () => {
        listeners.delete(listener);
        if (listeners.size > 0 || !detach) return;
        detach();
        detach = null;
        cancel?.();
        cancel = null;
      };
    },
  };
}
