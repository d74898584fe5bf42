import { useState } from 'react';

/**
 * `value` as it was when `key` last changed: one object per key, so that an effect that depends on it runs again
 * only when the key does, whatever new but equal objects the render made.
 */
export function useStableByKey<T>(value: T, key: string): T {
  const [held, setHeld] = useState({ key, value });
  if (held.key === key) return held.value;
  setHeld({ key, value });
  return value;
}
