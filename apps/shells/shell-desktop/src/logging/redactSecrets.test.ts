import { expect, test } from 'vitest';

import { redactSecrets } from './redactSecrets';

test.each<[string, string, string]>([
  ['pairing deep link', 'abrindo brenko://pair?qr=eyJzZWNyZXQiOiJ4In0%3D&x=1', 'abrindo brenko://pair?qr=[redacted]&x=[redacted]'],
  ['stream token in a query', 'GET https://a/s?token=abc.def&x=1', 'GET https://a/s?token=[redacted]&x=[redacted]'],
  ['access_token', 'https://a/?access_token=zzz', 'https://a/?access_token=[redacted]'],
  ['query values (CPF)', 'GET https://a/clientes?cpf=12345678900#f', 'GET https://a/clientes?cpf=[redacted]#f'],
  ['JSON members', '{"deviceToken":"t1","vaultPassword":"p\\"w","name":"ok"}', '{"deviceToken":"[redacted]","vaultPassword":"[redacted]","name":"ok"}'],
  ['JSON senha, apiKey, Authorization', '{"senha":"1","apiKey":"k","Authorization":"Basic z"}', '{"senha":"[redacted]","apiKey":"[redacted]","Authorization":"[redacted]"}'],
  ['bearer header', 'Authorization: Bearer abc.DEF-123=', 'Authorization: Bearer [redacted]'],
  ['basic header', 'Authorization: Basic dXNlcjpwYXNz', 'Authorization: Basic [redacted]'],
  ['bare authorization value', 'authorization=raw-value', 'authorization=[redacted]'],
  ['senha', 'login senha=1234 ok', 'login senha=[redacted] ok'],
  ['senha with a colon', 'SENHA: hunter2', 'SENHA: [redacted]'],
  ['apiKey', 'apiKey=AKIA123 x-api-key: k-9', 'apiKey=[redacted] x-api-key: [redacted]'],
  ['URL userinfo', 'GET https://user:PASS@host.example/x', 'GET https://user:[redacted]@host.example/x'],
  ['nothing secret', '[shell-desktop] bootstrap(): montando React...', '[shell-desktop] bootstrap(): montando React...'],
  ['words that only look like names', 'tokens: 3, a && b', 'tokens: 3, a && b'],
])('%s', (_name, input, expected) => {
  expect(redactSecrets(input)).toBe(expected);
});

test('known secret values are removed wherever they appear', () => {
  expect(redactSecrets('abrindo cofre com s3nha-longa!', ['s3nha-longa', ''])).toBe('abrindo cofre com [redacted]!');
});
