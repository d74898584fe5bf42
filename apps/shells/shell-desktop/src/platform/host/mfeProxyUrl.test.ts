import { expect, test } from 'vitest';

import { toMfeProxyUrl } from './mfeProxyUrl';

test.each<[string, string]>([
  ['https://cdn.example.com/app/remoteEntry.js', 'mfeproxy://proxy/https%3A%2F%2Fcdn.example.com%2Fapp%2FremoteEntry.js'],
  ['HTTP://cdn.example.com/a?b=1&c', 'mfeproxy://proxy/HTTP%3A%2F%2Fcdn.example.com%2Fa%3Fb%3D1%26c'],
  ["https://c.example.com/-_.!~*'()/ç", "mfeproxy://proxy/https%3A%2F%2Fc.example.com%2F-_.!~*'()%2F%C3%A7"],
  ['/relative/remoteEntry.js', '/relative/remoteEntry.js'],
  ['mfeproxy://proxy/https%3A%2F%2Fa', 'mfeproxy://proxy/https%3A%2F%2Fa'],
  ['ftp://files.example.com/x', 'ftp://files.example.com/x'],
])('%s', (input, expected) => {
  expect(toMfeProxyUrl(input)).toBe(expected);
  expect(toMfeProxyUrl(toMfeProxyUrl(input))).toBe(expected);
});

test('a lone surrogate does not make it throw', () => {
  expect(toMfeProxyUrl('https://a/\uD800')).toBe('mfeproxy://proxy/https%3A%2F%2Fa%2F%EF%BF%BD');
});
