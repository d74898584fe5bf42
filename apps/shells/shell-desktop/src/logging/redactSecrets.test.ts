import { expect, test } from 'vitest';

import { redactSecrets } from './redactSecrets';

test.each<[string, string, string]>([
  ['pairing deep link', 'abrindo brenko://pair?qr=eyJzZWNyZXQiOiJ4In0%3D&x=1', 'abrindo brenko://pair?qr=[redacted]&x=1'],
  ['stream token in a query', 'GET https://a/s?token=abc.def&x=1', 'GET https://a/s?token=[redacted]&x=1'],
  ['access_token', 'https://a/?access_token=zzz', 'https://a/?access_token=[redacted]'],
  ['JSON members', '{"deviceToken":"t1","vaultPassword":"p\\"w","name":"ok"}', '{"deviceToken":"[redacted]","vaultPassword":"[redacted]","name":"ok"}'],
  ['bearer header', 'Authorization: Bearer abc.DEF-123=', 'Authorization: Bearer [redacted]'],
  ['nothing secret', '[shell-desktop] bootstrap(): montando React...', '[shell-desktop] bootstrap(): montando React...'],
])('%s', (_name, input, expected) => {
  expect(redactSecrets(input)).toBe(expected);
});

test('known secret values are removed wherever they appear', () => {
  expect(redactSecrets('abrindo cofre com s3nha-longa!', ['s3nha-longa', ''])).toBe('abrindo cofre com [redacted]!');
});
