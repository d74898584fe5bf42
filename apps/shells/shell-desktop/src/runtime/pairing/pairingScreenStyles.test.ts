import type { DesignTokens } from '@mfe/interface';
import { expect, it } from 'vitest';

import { codeButton, pairingAccent } from './pairingScreenStyles';

it('takes the accent from a theme in context and falls back to neutral tones, never a brand colour', () => {
  const theme = { colors: { primary: '#e11d48', onPrimary: '#111' } } as DesignTokens;
  expect(pairingAccent(theme)).toEqual({ accent: '#e11d48', onAccent: '#111' });
  expect(pairingAccent(null)).toEqual({ accent: '#334155', onAccent: '#fff' });
});

it('dims the code button and drops the pointer while busy', () => {
  expect(codeButton('#334155', '#fff', true)).toMatchObject({ opacity: 0.6, cursor: 'default' });
  expect(codeButton('#334155', '#fff', false)).not.toHaveProperty('opacity');
});
