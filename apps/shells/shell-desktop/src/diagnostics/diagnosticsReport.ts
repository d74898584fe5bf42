import type { CrashReportList, MfeCacheStats } from '@mfe/desktop';
import type { OutboxEntryView, OutboxStatus } from '@mfe/interface';
import type { SetAsideRecord } from '@mfe/outbox';

import type { ConnectivitySnapshot } from '../offline/connectivity';

/** Entries and bytes of one group of stored records (one host, one domain). */
export interface StoredGroup {
  name: string;
  entries: number;
  bytes: number;
  newest: number | null;
}

/**
 * Everything the support screen shows. Built only from fields that are safe
 * to show: no token, secret or pairing payload ever reaches it.
 */
export interface Diagnostics {
  generatedAt: number;
  app: { name: string; version: string; buildId: string; identifier: string; webkit: string; packaging: string; build: Array<[string, string]> };
  pairing: { tenantId: string; themeId: string; layoutId: string; deviceId: string | null; deviceTokenExpiresAt: number | null; operatorId: string | null; operatorSessionExpiresAt: number | null };
  connectivity: ConnectivitySnapshot;
  mfeCache: MfeCacheStats | { error: string };
  crashes: CrashReportList | { error: string };
  httpCache: StoredGroup[] | { error: string };
  functionalLists: StoredGroup[] | { error: string };
  outbox: OutboxDiagnostics | { error: string };
}

/** The outbox as support sees it: references, ages, attempts and errors; never a body or a token. */
export interface OutboxDiagnostics {
  status: OutboxStatus;
  entries: OutboxEntryView[];
  setAside: SetAsideRecord[];
}

export interface DiagnosticsSection {
  title: string;
  rows: Array<[label: string, value: string]>;
}

const NONE = '—';

export function formatTime(ms: number | null): string {
  if (ms === null) return NONE;
  return new Date(ms).toLocaleString('pt-BR', { day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1).replace('.', ',')} KiB`;
  return `${(bytes / (1024 * 1024)).toFixed(1).replace('.', ',')} MiB`;
}

const REACHABILITY = { unknown: 'verificando', online: 'online', offline: 'offline (sem resposta da central)' } as const;

function groupRows(groups: StoredGroup[] | { error: string }): Array<[string, string]> {
  if (!Array.isArray(groups)) return [['Erro', groups.error]];
  if (groups.length === 0) return [['Entradas', '0']];
  const total = groups.reduce((sum, group) => ({ entries: sum.entries + group.entries, bytes: sum.bytes + group.bytes }), { entries: 0, bytes: 0 });
  return [
    ...groups.map((group): [string, string] => [group.name, `${group.entries} · ${formatBytes(group.bytes)} · ${formatTime(group.newest)}`]),
    ['Total', `${total.entries} · ${formatBytes(total.bytes)}`],
  ];
}

function mfeCacheRows(stats: Diagnostics['mfeCache']): Array<[string, string]> {
  if ('error' in stats) return [['Erro', stats.error]];
  return [
    ['Entradas', String(stats.entries)],
    ['Tamanho', formatBytes(stats.bytes)],
    ['Mais antiga', formatTime(stats.oldest)],
    ['Mais recente', formatTime(stats.newest)],
    ...(stats.limit_bytes === undefined
      ? []
      : [['Limite', `${formatBytes(stats.limit_bytes)}; sem uso há ${stats.max_unused_days ?? '?'} dias, removida`] as [string, string]]),
  ];
}

const COLLECTOR = { host: 'relatórios do próprio aplicativo', 'systemd-coredump': 'systemd-coredump (coredumpctl)' } as const;

function crashRows(crashes: Diagnostics['crashes']): Array<[string, string]> {
  if ('error' in crashes) return [['Erro', crashes.error]];
  const rows: Array<[string, string]> = [['Coletor', COLLECTOR[crashes.collector]]];
  if (crashes.collectorError) rows.push(['Erro do coletor', crashes.collectorError]);
  if (crashes.reports.length === 0) rows.push(['Falhas', 'nenhuma']);
  for (const report of crashes.reports) {
    const build = report.version ? `${report.version} (build ${report.buildId ?? NONE})` : 'versão desconhecida';
    rows.push([formatTime(report.time), `${report.signalName} · ${build}${report.coreKept ? ' · core guardado' : ''}`]);
  }
  rows.push(['Relatórios guardados', `${formatBytes(crashes.storedBytes)} (no máximo ${crashes.kept})`]);
  return rows;
}

/** "há 3 min", "há 2 h": how long an operation has waited. */
export function formatAge(ms: number): string {
  const seconds = Math.max(0, Math.round(ms / 1000));
  if (seconds < 60) return `há ${seconds} s`;
  if (seconds < 3600) return `há ${Math.floor(seconds / 60)} min`;
  if (seconds < 86_400) return `há ${Math.floor(seconds / 3600)} h`;
  return `há ${Math.floor(seconds / 86_400)} d`;
}

/** Rows beyond this are counted, not listed: the screen stays readable with a long outage's queue. */
export const OUTBOX_ROWS_SHOWN = 50;

function outboxRows(outbox: Diagnostics['outbox'], now: number): Array<[string, string]> {
  if ('error' in outbox) return [['Erro', outbox.error]];
  const { status, entries, setAside } = outbox;
  const rows: Array<[string, string]> = [
    ['Aguardando envio', String(status.pending)],
    ['Precisam de atenção', String(status.parked)],
  ];
  for (const entry of entries.slice(0, OUTBOX_ROWS_SHOWN)) {
    const state = entry.state === 'parked' ? 'precisa de atenção' : 'aguardando';
    const attempts = `${entry.attempts} ${entry.attempts === 1 ? 'tentativa' : 'tentativas'}`;
    rows.push([entry.reference, `${state} · ${formatAge(now - entry.createdAt)} · ${attempts} · ${entry.lastError ?? 'sem erro'}`]);
  }
  if (entries.length > OUTBOX_ROWS_SHOWN) rows.push(['…', `mais ${entries.length - OUTBOX_ROWS_SHOWN} operações`]);
  for (const record of setAside) {
    const held = record.operations >= 0 ? `${record.operations} operações não entregues` : 'banco ilegível';
    rows.push([`Arquivo separado (${formatTime(record.at)})`, `${record.file} · ${held}`]);
  }
  return rows;
}

/** The screen's sections, in the order support reads them. */
export function diagnosticsSections(data: Diagnostics): DiagnosticsSection[] {
  const { app, pairing, connectivity } = data;
  const prefetch = connectivity.lastPrefetch;
  return [
    {
      title: 'Aplicativo',
      rows: [
        ['Nome', app.name],
        ['Versão', app.version],
        ['Build', app.buildId],
        ['Identificador', app.identifier],
        ['Empacotamento', app.packaging],
        ['WebKitGTK', app.webkit],
        ...app.build,
      ],
    },
    {
      title: 'Pareamento',
      rows: [
        ['Tenant', pairing.tenantId],
        ['Tema / layout', `${pairing.themeId} / ${pairing.layoutId}`],
        ['Dispositivo', pairing.deviceId ?? NONE],
        ['Token do dispositivo expira', formatTime(pairing.deviceTokenExpiresAt)],
        ['Operador', pairing.operatorId ?? 'nenhum'],
        ['Sessão do operador expira', formatTime(pairing.operatorSessionExpiresAt)],
      ],
    },
    {
      title: 'Conexão',
      rows: [
        ['Estado', REACHABILITY[connectivity.reachability]],
        ['Desde', formatTime(connectivity.since)],
        ['Último heartbeat aceito', formatTime(connectivity.lastHeartbeatAt)],
        ['Última pré-carga', prefetch ? formatTime(prefetch.at) : NONE],
        [
          'Resultado da pré-carga',
          prefetch
            ? `${prefetch.durationMs} ms · configs=${prefetch.counters.configs} lists=${prefetch.counters.lists} bundles=${prefetch.counters.bundles} falhas=${prefetch.counters.failures} bytes=${prefetch.counters.bytes} inalterados=${prefetch.counters.unchanged}`
            : NONE,
        ],
      ],
    },
    { title: 'Falhas recentes', rows: crashRows(data.crashes) },
    { title: 'Cache de módulos (mfeproxy)', rows: mfeCacheRows(data.mfeCache) },
    { title: 'Cache HTTP offline (por servidor)', rows: groupRows(data.httpCache) },
    { title: 'Listas funcionais (por domínio)', rows: groupRows(data.functionalLists) },
    { title: 'Fila de envio', rows: outboxRows(data.outbox, data.generatedAt) },
  ];
}

/** The text "Copiar relatório" copies: the same sections, one "label: value" a line. */
export function diagnosticsReportText(data: Diagnostics): string {
  const lines = [`Diagnóstico do terminal — ${formatTime(data.generatedAt)}`];
  for (const section of diagnosticsSections(data)) {
    lines.push('', `[${section.title}]`, ...section.rows.map(([label, value]) => `${label}: ${value}`));
  }
  return `${lines.join('\n')}\n`;
}
