import { expect, test } from 'vitest';

import { shellErrorMessage } from './shellErrorMessage';

const circular: Record<string, unknown> = { name: 'loop' };
circular.self = circular;

test.each<[string, unknown, string]>([
  ['error object', new TypeError('falhou'), 'falhou'],
  ['text', 'texto lançado', 'texto lançado'],
  ['plain object', { code: 7 }, '{"code":7}'],
  ['number', 42, '42'],
  ['undefined', undefined, 'undefined'],
  ['circular object', circular, '[object Object]'],
])('%s', (_name, value, expected) => {
  expect(shellErrorMessage(value)).toBe(expected);
});
