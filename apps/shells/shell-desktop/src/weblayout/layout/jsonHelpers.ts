import { asRecord, isRecord, readString } from './jsonValues';

export { asRecord, isRecord, readString };

/** The boolean itself, else `fallback`. */
export function readBoolean(value: unknown, fallback = false): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

/** The array itself, else an empty one. */
export function readArray(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/**
 * Walks a dotted path through records, own members only: a layout document
 * must not reach "constructor" or "__proto__" of the objects it reads.
 */
export function getByPath(root: unknown, path: string): unknown {
  let current: unknown = root;
  for (const step of path.split('.')) {
    if (!isRecord(current) || !Object.hasOwn(current, step)) return undefined;
    current = current[step];
  }
  return current;
}
