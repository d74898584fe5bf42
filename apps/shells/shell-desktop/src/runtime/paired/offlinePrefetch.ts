import type { MfeEntry } from '../registry/mfeEntry';

/**
 * Warms the offline copies of the operator's data lists and module files
 * after a login. The prefetch itself is not part of this shell yet: it
 * settles at once.
 */
export type OfflinePrefetch = (entries: readonly MfeEntry[], services: Record<string, string>) => Promise<void>;

export const runOfflinePrefetch: OfflinePrefetch = async () => undefined;
