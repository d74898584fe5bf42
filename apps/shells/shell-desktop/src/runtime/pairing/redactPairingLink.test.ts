import { describe, expect, it } from 'vitest';

import { redactPairingLinks } from './redactPairingLink';

describe('redactPairingLinks', () => {
  it('hides every qr value and keeps the rest of each link', () => {
    expect(
      redactPairingLinks([
        'brenko://pair?qr=eyJ0b2tlbiI6InMifQ%3D%3D',
        'brenko://pair?x=1&QR=abc+/=&y=2#frag',
        'brenko://pair?qr=',
        'brenko://open?screen=sales',
      ]),
    ).toEqual([
      'brenko://pair?qr=<redacted>',
      'brenko://pair?x=1&QR=<redacted>&y=2#frag',
      'brenko://pair?qr=<redacted>',
      'brenko://open?screen=sales',
    ]);
  });
});
