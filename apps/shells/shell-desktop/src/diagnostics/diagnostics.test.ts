import { invoke } from '@mfe/desktop';
import type { PairedIdentity } from '@mfe/pairing';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { clearOperatorSession, setOperatorSession } from '../runtime/auth/sessionService';
import { collectDiagnostics, type OutboxSource } from './collectDiagnostics';
import { diagnosticsReportText, diagnosticsSections } from './diagnosticsReport';
import { groupRows } from './storedGroups';
import { isDiagnosticsShortcut } from './diagnosticsVisibility';

vi.mock('@mfe/desktop', async (original) => ({ ...(await original<typeof import('@mfe/desktop')>()), invoke: vi.fn() }));
const invokeMock = vi.mocked(invoke);

const jwt = (claims: Record<string, unknown>, signature: string) =>
  `${btoa('{"alg":"HS256"}')}.${btoa(JSON.stringify(claims)).replace(/=+$/, '')}.${signature}`;
const DEVICE_TOKEN = jwt({ sub: 'dev-7f3a', tenantId: 'demo-tenant', exp: 1_900_000_000 }, 'assinatura-do-dispositivo');
const OPERATOR_TOKEN = jwt({ sub: 'op-ana', exp: 1_900_000_600, permissions: ['pdv.venda'] }, 'assinatura-do-operador');
const identity: PairedIdentity = {
  tenantId: 'demo-tenant',
  themeId: 'demo-theme',
  layoutId: 'demo-layout',
  credentials: { accessToken: DEVICE_TOKEN, refreshToken: 'refresh-secreto', refreshPayload: { deviceId: 'dev-7f3a', deviceSecret: 'segredo-do-aparelho' } },
  services: { 'device-api': 'https://central.example/__service/device-api' },
};

const STORED = [
  { collection: 'http-get-cache', key: 'operator:ana|https://central.example/api/layouts/a?token=abc', bytes: 2048, updatedAt: 1_800_000_000_000 },
  { collection: 'http-get-cache', key: 'device|https://central.example/api/tokens', bytes: 512, updatedAt: 1_800_000_100_000 },
  { collection: 'functional-lists', key: 'customer:{}', bytes: 30_000, updatedAt: 1_800_000_200_000 },
  { collection: 'functional-lists', key: 'customer:{"city":"Recife"}', bytes: 1000, updatedAt: 1_800_000_150_000 },
];

function fakeHost(over: Partial<Record<string, unknown>> = {}) {
  const answers: Record<string, unknown> = {
    'app.name': 'Brenko PDV',
    'app.version': '1.4.0',
    'app.build_id': '0123abcd4567',
    'app.identifier': 'br.com.tavrion.pdv',
    'app.framework_version': '2.40.5',
    'app.bundle_type': null,
    'crash.list': {
      collector: 'host',
      storedBytes: 180,
      kept: 10,
      reports: [{ time: 1_800_000_000_000, signal: 11, signalName: 'SIGSEGV', version: '1.3.9', buildId: 'fedc98765432', source: 'host', coreKept: false }],
    },
    mfeproxy_cache_stats: { entries: 12, bytes: 5 * 1024 * 1024, oldest: 1_800_000_000_000, newest: 1_800_000_300_000, limit_bytes: 256 * 1024 * 1024, max_unused_days: 30 },
    'sql.load': 'sqlite:tavrion-cache.db',
    'sql.execute': { rowsAffected: 0, lastInsertId: 0 },
    'sql.select': STORED,
    ...over,
  };
  invokeMock.mockImplementation(async (name: string) => {
    const answer = answers[name];
    if (answer instanceof Error) throw answer;
    return answer as never;
  });
}

const NOW = Date.now();
const OUTBOX: OutboxSource = {
  status: () => ({ ready: true, pending: 1, parked: 1, streams: { sales: { pending: 1, parked: 1 } }, error: null }),
  list: async () => [
    { reference: 'C01-000041', stream: 'sales', method: 'POST', service: 'pdv-sales', path: '/api/sales', state: 'parked', createdAt: NOW - 3 * 3_600_000, attempts: 1, nextAttemptAt: null, lastStatus: 422, lastError: 'HTTP 422: Produto "9" não existe no catálogo', deliveredAt: null },
    { reference: 'C01-000042', stream: 'sales', method: 'POST', service: 'pdv-sales', path: '/api/sales', state: 'pending', createdAt: NOW - 4 * 60_000, attempts: 3, nextAttemptAt: NOW + 1000, lastStatus: 503, lastError: 'HTTP 503', deliveredAt: null },
  ],
  setAsideRecords: async () => [{ file: 'outbox.db.corrupt-20261217T101010Z', reason: 'corrupt', operations: -1, at: NOW - 60_000 }],
};

afterEach(() => {
  clearOperatorSession();
  invokeMock.mockReset();
});

describe('the diagnostics report', () => {
  it('shows the terminal, its pairing without secrets, and every store per host or domain', async () => {
    fakeHost();
    setOperatorSession(OPERATOR_TOKEN);
    const report = diagnosticsReportText(await collectDiagnostics(identity, OUTBOX));

    for (const line of [
      'Versão: 1.4.0',
      'Build: 0123abcd4567',
      'SIGSEGV · 1.3.9 (build fedc98765432)',
      'Relatórios guardados: 180 B (no máximo 10)',
      'Tenant: demo-tenant',
      'Dispositivo: dev-7f3a',
      'Operador: op-ana',
      'Entradas: 12',
      'Tamanho: 5,0 MiB',
      'Limite: 256,0 MiB; sem uso há 30 dias, removida',
      'central.example: 2 · 2,5 KiB',
      'customer: 2 · 30,3 KiB',
    ]) {
      expect(report).toContain(line);
    }
    expect(report).toMatch(/Token do dispositivo expira: \d{2}\/\d{2}\/2030/);
    for (const secret of [DEVICE_TOKEN, OPERATOR_TOKEN, ...DEVICE_TOKEN.split('.'), ...OPERATOR_TOKEN.split('.').slice(1), 'refresh-secreto', 'segredo-do-aparelho', 'token=abc', '/api/layouts']) {
      expect(report).not.toContain(secret);
    }
  });

  it('a host or database failure shows its reason in its own section and the rest still reports', async () => {
    fakeHost({ mfeproxy_cache_stats: new Error('mfeproxy: nao foi possivel resolver app_cache_dir: sem HOME'), 'crash.list': new Error('unknown command'), 'sql.load': new Error('unable to open database file') });
    const sections = diagnosticsSections(await collectDiagnostics(identity, OUTBOX));
    const rows = Object.fromEntries(sections.map((section) => [section.title, Object.fromEntries(section.rows)]));
    expect(rows['Cache de módulos (mfeproxy)']).toEqual({ Erro: 'mfeproxy: nao foi possivel resolver app_cache_dir: sem HOME' });
    expect(rows['Falhas recentes']).toEqual({ Erro: 'unknown command' });
    expect(rows['Listas funcionais (por domínio)']).toEqual({ Erro: 'unable to open database file' });
    expect(rows['Pareamento']!.Operador).toBe('nenhum');
    expect(rows['Aplicativo']!.Nome).toBe('Brenko PDV');
  });
});

describe('the outbox section', () => {
  it('lists waiting and parked operations by reference, age, attempts and error, and the files set aside', async () => {
    fakeHost();
    const sections = diagnosticsSections(await collectDiagnostics(identity, OUTBOX));
    expect(sections.find((section) => section.title === 'Fila de envio')?.rows).toEqual([
      ['Aguardando envio', '1'],
      ['Precisam de atenção', '1'],
      ['C01-000041', 'precisa de atenção · há 3 h · 1 tentativa · HTTP 422: Produto "9" não existe no catálogo'],
      ['C01-000042', 'aguardando · há 4 min · 3 tentativas · HTTP 503'],
      [expect.stringMatching(/^Arquivo separado \(/), 'outbox.db.corrupt-20261217T101010Z · banco ilegível'],
    ]);
  });

  it('an outbox that cannot be read shows why', async () => {
    fakeHost();
    const failing: OutboxSource = { ...OUTBOX, list: () => Promise.reject(new Error('database disk image is malformed')) };
    const sections = diagnosticsSections(await collectDiagnostics(identity, failing));
    expect(sections.find((section) => section.title === 'Fila de envio')?.rows).toEqual([['Erro', 'database disk image is malformed']]);
  });
});

describe('stored groups and the shortcut', () => {
  it('groups rows by name with their totals and newest time', () => {
    expect(groupRows([{ key: 'b:1', bytes: 10, updatedAt: 5 }, { key: 'a:1', bytes: 1, updatedAt: 9 }, { key: 'b:2', bytes: 4, updatedAt: 7 }], (key) => key.split(':')[0]!)).toEqual([
      { name: 'a', entries: 1, bytes: 1, newest: 9 },
      { name: 'b', entries: 2, bytes: 14, newest: 7 },
    ]);
  });

  it.each([
    [{ ctrlKey: true, shiftKey: true, altKey: false, metaKey: false, key: 'D' }, true],
    [{ ctrlKey: true, shiftKey: true, altKey: false, metaKey: false, key: 'd' }, true],
    [{ ctrlKey: true, shiftKey: false, altKey: false, metaKey: false, key: 'd' }, false],
    [{ ctrlKey: true, shiftKey: true, altKey: true, metaKey: false, key: 'D' }, false],
  ])('Ctrl+Shift+D opens the screen: %o → %s', (event, expected) => {
    expect(isDiagnosticsShortcut(event)).toBe(expected);
  });
});
