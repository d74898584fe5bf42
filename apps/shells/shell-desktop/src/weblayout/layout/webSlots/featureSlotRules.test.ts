import type { DesignTokens } from '@mfe/interface';
import { expect, test } from 'vitest';

import { featureSlotInitialProps, featureSlotWrapperStyle } from './featureSlotRules';

test('featureProps win over input, input over the prepared state; computed signals replace those of input', () => {
  const props = featureSlotInitialProps({
    featureId: 'caixa',
    sublayoutScope: { tenant: 't', site: 's', origin: 'scope' },
    featureInputs: { caixa: { origin: 'inputs', terminal: 'Caixa 02' }, other: { origin: 'x' } },
    featureStates: { caixa: { props: { origin: 'state', stock: 3 } } },
    input: { origin: 'input', shellLayoutSignals: 'stale', columns: { sm: 1 } },
    signals: { breakpoint: 'lg' },
    featureProps: { origin: 'featureProps' },
  });
  expect(props).toEqual({ tenant: 't', site: 's', terminal: 'Caixa 02', stock: 3, columns: { sm: 1 }, origin: 'featureProps', shellLayoutSignals: { breakpoint: 'lg' } });
  expect(featureSlotInitialProps({ featureId: 'caixa', signals: 1, featureProps: { shellLayoutSignals: 'own' } }).shellLayoutSignals).toBe('own');
  expect(featureSlotInitialProps({ featureId: 'caixa', signals: 1, input: ['a'], featureInputs: { caixa: 'x' } })).toEqual({ shellLayoutSignals: 1 });
});

const theme = { colors: { surface: '#fffaf3' }, borders: { radiusLg: 16 }, spacing: { lg: 24 }, shadows: { lg: '0 1px 2px #000' } } as unknown as DesignTokens;

test.each([
  ['card with theme', 'card', theme, undefined, { background: '#fffaf3', borderRadius: 16, padding: 24, boxShadow: '0 1px 2px #000' }],
  ['card with padding 0', 'card', theme, { padding: 0 }, { background: '#fffaf3', borderRadius: 16, padding: 0, boxShadow: '0 1px 2px #000' }],
  ['card without theme', 'card', null, undefined, { borderRadius: 24, boxShadow: '0 8px 24px rgba(0,0,0,0.12)' }],
  ['default without wrapperStyle', 'default', theme, undefined, null],
  ['bare with wrapperStyle', 'bare', theme, { margin: 8 }, { margin: 8 }],
])('%s', (_name, variant, tokens, wrapperStyle, expected) => {
  expect(featureSlotWrapperStyle(variant, tokens, wrapperStyle)).toEqual(expected);
});
