import { describe, expect, it } from 'vitest';
import { extractFieldValue, jsonpathFirst, jsonpathQuery } from '../index';

const product = {
  id: 'p1',
  context: { code: 'X1', variants: [{ code: 'A', stock: 3 }, { code: 'B', stock: 0 }] },
};

describe('JSONPath helpers', () => {
  it.each<[string, unknown[]]>([
    ['$.context.code', ['X1']],
    ['$.context.variants[*].code', ['A', 'B']],
    ['$..code', ['X1', 'A', 'B']],
    ['$.context.variants[?(@.stock > 0)].code', ['A']],
    ['$.context.variants[1].code', ['B']],
    ['$.nothing', []],
  ])('%s → %j', (path, expected) => {
    expect(jsonpathQuery(product, path)).toEqual(expected);
  });

  it('first match or nothing', () => {
    expect(jsonpathFirst(product, '$.context.variants[*].code')).toBe('A');
    expect(jsonpathFirst(product, '$.none')).toBeUndefined();
    expect(jsonpathQuery(null, '$.a')).toEqual([]);
  });

  it.each([
    ['no path reads the key', { key: 'id', label: 'Id', type: 'string' }, 'p1'],
    ['a single path reads one value', { key: 'code', label: 'Código', type: 'string', path: '$.context.code' }, 'X1'],
    ['a wildcard reads a list', { key: 'codes', label: 'Códigos', type: 'string', path: '$.context.variants[*].code' }, ['A', 'B']],
    ['a filter with no match reads an empty list', { key: 'c', label: 'C', type: 'string', path: '$..variants[?(@.stock > 9)]' }, []],
  ])('%s', (_case, field, expected) => {
    expect(extractFieldValue(product, field)).toEqual(expected);
    expect(extractFieldValue(undefined, field)).toBeUndefined();
  });

  it('filters from the network run in the safe evaluator and cannot reach constructors', () => {
    const marker = globalThis as { __jsonpathPwned?: boolean };
    const hostile = [
      "$[?(@.constructor.constructor('globalThis.__jsonpathPwned = true')())]",
      "$..[?(this.constructor.constructor('globalThis.__jsonpathPwned = true')())]",
      '$[?(@.__proto__.polluted = 1)]',
    ];
    for (const path of hostile) {
      expect(() => jsonpathQuery({ a: { b: 1 } }, path)).not.toThrow();
    }
    expect(marker.__jsonpathPwned).toBeUndefined();
    expect(({} as { polluted?: unknown }).polluted).toBeUndefined();
  });
});
