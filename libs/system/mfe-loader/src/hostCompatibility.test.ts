import { describe, expect, it } from 'vitest';

import { compareVersions, hostIncompatibility, type HostApi } from './hostCompatibility';

const HOST: HostApi = { version: '1.4.0', commandGroups: ['app', 'sql', 'vault'] };
const manifest = (host?: unknown) => ({ id: 'caixa', name: 'Caixa', version: '2.1.0', ...(host === undefined ? {} : { host }) });

describe('host compatibility of a module', () => {
  it.each([
    ['no requirement', undefined, null],
    ['an older or equal minimum', { minVersion: '1.4' }, null],
    ['groups the host offers', { minVersion: '1.3.9', commandGroups: ['sql', 'vault'] }, null],
    ['a newer host version', { minVersion: '1.10.0' }, 'O módulo "Caixa" (caixa 2.1.0) precisa do Brenko PDV 1.10.0 ou mais novo; este terminal tem a versão 1.4.0'],
    ['a group the host lacks', { commandGroups: ['sql', 'printer'] }, 'O módulo "Caixa" (caixa 2.1.0) usa recursos que o Brenko PDV 1.4.0 não oferece: printer'],
    ['an unreadable minimum', { minVersion: 'latest' }, 'O módulo "Caixa" (caixa 2.1.0) declara uma versão mínima de host ilegível'],
    ['unreadable groups', { commandGroups: 'printer' }, 'O módulo "Caixa" (caixa 2.1.0) declara grupos de comandos ilegíveis'],
    ['a requirement that is not an object', ['1.0'], 'O módulo "Caixa" (caixa 2.1.0) declara requisitos de host ilegíveis'],
  ])('%s', (_case, host, expected) => {
    expect(hostIncompatibility(manifest(host), HOST)).toBe(expected);
  });

  it('compares versions part by part, numerically', () => {
    expect(compareVersions('1.10.0', '1.9.9')).toBeGreaterThan(0);
    expect(compareVersions('1.4', '1.4.0')).toBe(0);
    expect(compareVersions('0.0.1', '0.0.2-1')).toBeLessThan(0);
  });
});
