import { describe, expect, test } from 'vitest';

import { assertDistribution } from './assertDistribution';

const VALID = {
  distId: 'brenko-pdv',
  productName: 'Brenko PDV',
  identifier: 'com.brenko.pdv',
  icons: { '32x32': 'icons/32x32.png' },
  window: { title: 'Brenko PDV', width: 1280, height: 800 },
  pairing: { host: 'https://pair.example.com', channelHint: 'loja' },
  deeplinkScheme: 'brenko',
};

const without = (key: string) => Object.fromEntries(Object.entries(VALID).filter(([k]) => k !== key));
const field = (key: string) => `distribution.json inválido: campo "${key}" obrigatório`;
const WINDOW = 'distribution.json inválido: campo "window.{title,width,height}" obrigatório';
const HOST = 'distribution.json inválido: "pairing.host" deve ser URL HTTPS absoluta';

describe('each check, in order', () => {
  test.each<[string, unknown, string]>([
    ['null', null, 'distribution.json inválido: não é um objeto'],
    ['a number', 7, 'distribution.json inválido: não é um objeto'],
    ['empty distId, everything else missing too', { distId: '' }, field('distId')],
    ['productName not text', { ...VALID, productName: 3 }, field('productName')],
    ['identifier missing', without('identifier'), field('identifier')],
    ['deeplinkScheme empty', { ...VALID, deeplinkScheme: '' }, field('deeplinkScheme')],
    ['deeplinkScheme checked before window', { ...without('deeplinkScheme'), window: null }, field('deeplinkScheme')],
    ['window missing', without('window'), WINDOW],
    ['window title empty', { ...VALID, window: { ...VALID.window, title: '' } }, WINDOW],
    ['window width as text', { ...VALID, window: { ...VALID.window, width: '1280' } }, WINDOW],
    ['window checked before pairing', { ...without('pairing'), window: {} }, WINDOW],
    ['pairing missing', without('pairing'), HOST],
    ['pairing host over http', { ...VALID, pairing: { host: 'http://pair.example.com' } }, HOST],
    ['pairing host not text', { ...VALID, pairing: { host: 1 } }, HOST],
    ['pairing checked before icons', { ...without('icons'), pairing: {} }, HOST],
    ['icons missing', without('icons'), field('icons')],
    ['icons as text', { ...VALID, icons: 'icon.png' }, field('icons')],
  ])('%s', (_name, raw, message) => {
    expect(() => assertDistribution(raw)).toThrow(message);
  });
});

describe('the validated record', () => {
  test('holds exactly the known fields', () => {
    const raw = {
      ...VALID,
      buildNumber: 42,
      window: { ...VALID.window, resizable: true },
      pairing: { ...VALID.pairing, extra: 1 },
    };
    const result = assertDistribution(raw);
    expect(result).toEqual(VALID);
    expect(result).not.toBe(raw);
  });

  test('a channelHint that is not text is dropped without error', () => {
    expect(assertDistribution({ ...VALID, pairing: { host: 'https://h', channelHint: 5 } }).pairing).toEqual({ host: 'https://h' });
  });

  test.each<[string, unknown]>([
    ['icons as a list', { ...VALID, icons: [] }],
    ['a malformed https host', { ...VALID, pairing: { host: 'https://' } }],
    ['whitespace-only text', { ...VALID, distId: ' ' }],
    ['sizes out of any sensible range', { ...VALID, window: { title: 't', width: -1, height: 0 } }],
  ])('accepts %s', (_name, raw) => {
    expect(() => assertDistribution(raw)).not.toThrow();
  });
});

describe('the quiet hours of updates', () => {
  const QUIET = 'distribution.json inválido: "updates.quietHours" deve ser "HH:MM-HH:MM" (hora local) ou null';

  test.each<[string, unknown, unknown]>([
    ['a window', { quietHours: '03:00-05:30' }, { quietHours: { startMinute: 180, endMinute: 330 } }],
    ['a window past midnight', { quietHours: '23:30-01:00' }, { quietHours: { startMinute: 1410, endMinute: 60 } }],
    ['none', { quietHours: null }, { quietHours: null }],
  ])('reads %s', (_name, updates, expected) => {
    expect(assertDistribution({ ...VALID, updates }).updates).toEqual(expected);
  });

  test('are left to the default when absent', () => {
    expect(assertDistribution(VALID).updates).toBeUndefined();
  });

  test.each<[string, unknown]>([
    ['hours past 23', { quietHours: '24:00-05:00' }],
    ['one digit', { quietHours: '3:00-5:00' }],
    ['an empty window', { quietHours: '03:00-03:00' }],
    ['a number', { quietHours: 3 }],
    ['no member', {}],
    ['a text in place of the object', '03:00-05:00'],
  ])('refuses %s', (_name, updates) => {
    expect(() => assertDistribution({ ...VALID, updates })).toThrow(QUIET);
  });
});
