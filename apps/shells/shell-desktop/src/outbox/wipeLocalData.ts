import { invoke } from '@mfe/desktop';
import { setAsideUndelivered, type Outbox, type OutboxSqlHost } from '@mfe/outbox';

import { openSqlDatabase, SHELL_DATABASE, type OpenSqlDatabase } from '../platform/host/sql';

/** How long a wipe waits for pending operations to reach the back end. */
export const WIPE_DRAIN_MS = 15_000;

/** Longest wait for a step after the drain: a wipe must end in an unpaired terminal even when the host hangs. */
export const WIPE_STEP_MS = 10_000;

const TABLE_NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;

function withDeadline<T>(work: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: sem resposta em ${Math.round(ms / 1000)} s`)), ms);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

export interface WipeDeps {
  outbox: Outbox;
  outboxHost: OutboxSqlHost;
  open?: OpenSqlDatabase;
  clearModuleCache?: () => Promise<unknown>;
  drainMs?: number;
  stepMs?: number;
}

/** Empties every table of the shell's database (lists, offline answers, key-value store); returns their names. */
export async function emptyShellTables(open: OpenSqlDatabase = openSqlDatabase): Promise<string[]> {
  const db = await open(SHELL_DATABASE);
  const tables = (await db.select<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';"))
    .map((row) => row.name)
    .filter((name) => TABLE_NAME.test(name));
  await db.batch(tables.map((name) => ({ query: `DELETE FROM "${name}";` })));
  return tables;
}

/**
 * What a terminal does before "wipe" or "disable" unpairs it: delivers what it
 * can, keeps what it cannot in a set-aside file (named in the log and in the
 * next diagnostics), then forgets everything the tenant's screens stored and
 * the module cache. Each step runs even when an earlier one failed.
 */
export async function wipeLocalData({
  outbox,
  outboxHost,
  open = openSqlDatabase,
  clearModuleCache = () => invoke('mfeproxy_cache_clear'),
  drainMs = WIPE_DRAIN_MS,
  stepMs = WIPE_STEP_MS,
}: WipeDeps): Promise<void> {
  try {
    const left = await withDeadline(outbox.drain(drainMs), drainMs + stepMs, 'entrega da fila de envio');
    outbox.stop();
    if (left > 0) {
      const record = await withDeadline(setAsideUndelivered(outboxHost, left), stepMs, 'separação da fila de envio');
      console.warn(`[outbox] ${left} operações não entregues antes da limpeza; guardadas em ${record.file}`);
    } else {
      await withDeadline(
        outboxHost.open().then((db) => db.execute('DELETE FROM outbox_operations;')),
        stepMs,
        'limpeza da fila de envio',
      );
    }
  } catch (error) {
    outbox.stop();
    console.error('[outbox] limpeza da fila de envio falhou; o banco fica como está:', error);
  }
  try {
    const tables = await withDeadline(emptyShellTables(open), stepMs, 'limpeza das tabelas locais');
    console.log(`[shell-desktop] limpeza: tabelas locais esvaziadas (${tables.join(', ') || 'nenhuma'})`);
  } catch (error) {
    console.error('[shell-desktop] limpeza das tabelas locais falhou:', error);
  }
  try {
    await withDeadline(clearModuleCache(), stepMs, 'limpeza do cache de módulos');
    console.log('[shell-desktop] limpeza: cache de módulos esvaziado');
  } catch (error) {
    console.error('[shell-desktop] limpeza do cache de módulos falhou:', error);
  }
}
