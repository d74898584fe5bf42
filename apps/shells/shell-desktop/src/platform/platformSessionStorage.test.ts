import { describe, expect, test } from 'vitest';

import { INERT_PLATFORM_STORAGE, resolvePlatformSessionStorage } from './platformSessionStorage';

describe('resolvePlatformSessionStorage', () => {
  test('without a session storage the stand-by reads null and ignores writes', () => {
    const storage = resolvePlatformSessionStorage(null);
    expect(storage).toBe(INERT_PLATFORM_STORAGE);
    storage.setItem('k', 'v');
    expect(storage.getItem('k')).toBeNull();
    expect(() => storage.removeItem('k')).not.toThrow();
  });
});
