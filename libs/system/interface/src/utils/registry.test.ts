import { describe, expect, it } from 'vitest';
import { createRegistry } from './registry';

describe('createRegistry', () => {
  it('fails a second registration with its own text and keeps the first entry', () => {
    const registry = createRegistry<number>({ duplicate: (key) => `'${key}' twice` });
    registry.register('a', 1);
    expect(() => registry.register('a', 2)).toThrow(new Error("'a' twice"));
    expect(registry.get('a')).toBe(1);
  });

  it('without a duplicate text lets the later entry replace the earlier in its place', () => {
    const registry = createRegistry<number>();
    registry.register('a', 1);
    registry.register('b', 2);
    registry.register('a', 3);
    expect(registry.get('a')).toBe(3);
    expect(registry.list()).toEqual(['a', 'b']);
  });

  it('answers an unknown key with undefined, or with its own text from require', () => {
    const seen: Array<readonly string[]> = [];
    const registry = createRegistry<string>({
      unknown: (key, registered) => {
        seen.push(registered);
        return `no '${key}'`;
      },
    });
    expect(() => registry.require('x')).toThrow(new Error("no 'x'"));
    registry.register('one', 'first');
    registry.register('two', 'second');
    expect(registry.get('x')).toBeUndefined();
    expect(registry.has('x')).toBe(false);
    expect(() => registry.require('x')).toThrow(new Error("no 'x'"));
    expect(seen).toEqual([[], ['one', 'two']]);
    expect(registry.require('two')).toBe('second');
  });

  it('keeps a falsy entry distinct from a missing one', () => {
    const registry = createRegistry<number>();
    registry.register('zero', 0);
    expect(registry.require('zero')).toBe(0);
    expect(() => registry.require('none')).toThrow("'none' is not registered (registered: zero)");
  });
});
