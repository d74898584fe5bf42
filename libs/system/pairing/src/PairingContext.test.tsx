import { render, renderHook, screen } from '@testing-library/react';
import { describe, expect, expectTypeOf, it } from 'vitest';

import {
  PairingProvider,
  usePairing,
  usePairingOptional,
  type IPairingCapability,
  type PairedIdentity,
  type PairingCommandHandler,
} from './index';

const capability: IPairingCapability = {
  scanQR: () => Promise.reject(new Error('no camera')),
  pair: () => Promise.reject(new Error('unused')),
  refresh: (creds) => Promise.resolve(creds),
  subscribeCommands: () => () => undefined,
  clear: () => Promise.resolve(),
};

describe('PairingProvider', () => {
  it('gives the same capability to both hooks inside it', () => {
    function Probe() {
      const required = usePairing();
      const optional = usePairingOptional();
      return <span>{required === capability && optional === capability ? 'same' : 'different'}</span>;
    }
    render(
      <PairingProvider pairing={capability}>
        <Probe />
      </PairingProvider>,
    );
    expect(screen.getByText('same')).toBeTruthy();
  });

  it('fails fast outside a provider, except for the optional hook', () => {
    expect(() => renderHook(() => usePairing())).toThrow('usePairing must be used within PairingProvider');
    expect(renderHook(() => usePairingOptional()).result.current).toBeNull();
  });
});

describe('pairing contract', () => {
  it('keeps the shapes micro-frontends rely on', () => {
    expectTypeOf<PairedIdentity['services']>().toEqualTypeOf<Record<string, string> | undefined>();
    expectTypeOf<PairedIdentity['credentials']['accessToken']>().toEqualTypeOf<string>();
    expectTypeOf<PairingCommandHandler>().parameter(0).toEqualTypeOf<{ type: string; payload?: unknown }>();
    expectTypeOf<ReturnType<IPairingCapability['subscribeCommands']>>().toEqualTypeOf<() => void>();
  });
});
