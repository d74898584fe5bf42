export const ASYNC_VALIDATION_DELAY_MS = 400;

export type AsyncValidationOutcome = { status: 'checked'; message: string | null } | { status: 'superseded' };

export interface DebouncedFieldValidation {
  /**
   * Checks `value` of field `key` once the field has been quiet for the delay.
   * A newer request for the same key, or `cancel`, settles this one as
   * "superseded", also when its answer arrives later than the newer one's.
   */
  request(key: string, value: unknown): Promise<AsyncValidationOutcome>;
  cancel(key: string): void;
  cancelAll(): void;
}

interface Pending {
  generation: number;
  timer: ReturnType<typeof setTimeout> | null;
  settle: ((outcome: AsyncValidationOutcome) => void) | null;
}

/** Debounces the asynchronous chain per field and drops answers a newer value has overtaken. */
export function createDebouncedFieldValidation(
  check: (key: string, value: unknown) => Promise<string | null>,
  delayMs: number = ASYNC_VALIDATION_DELAY_MS,
): DebouncedFieldValidation {
  const pending = new Map<string, Pending>();

  function supersede(key: string): Pending {
    const entry = pending.get(key) ?? { generation: 0, timer: null, settle: null };
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.settle?.({ status: 'superseded' });
    entry.timer = null;
    entry.settle = null;
    entry.generation += 1;
    pending.set(key, entry);
    return entry;
  }

  return {
    request(key, value) {
      const entry = supersede(key);
      const generation = entry.generation;
      return new Promise<AsyncValidationOutcome>((resolve) => {
        entry.settle = resolve;
        entry.timer = setTimeout(() => {
          entry.timer = null;
          check(key, value).then(
            (message) => {
              if (entry.generation !== generation) return;
              entry.settle = null;
              resolve({ status: 'checked', message });
            },
            () => {
              // The chain's own validators treat a failed call as passed.
              if (entry.generation !== generation) return;
              entry.settle = null;
              resolve({ status: 'checked', message: null });
            },
          );
        }, delayMs);
      });
    },
    cancel(key) {
      if (pending.has(key)) supersede(key);
    },
    cancelAll() {
      for (const key of pending.keys()) supersede(key);
    },
  };
}
