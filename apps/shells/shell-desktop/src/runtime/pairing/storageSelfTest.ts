import { shellErrorMessage } from '@mfe/shell-messages';

import type { SecureStorage } from './secureStorage';

/** The self-test's own vault keys; the pairing keys are never touched. */
export const STORAGE_CHECK_KEYS = {
  marker: 'debug.storage-check.marker',
  persistence: 'debug.storage-check.persistence-marker',
} as const;

export interface SelfTestClock {
  now(): number;
  random(): number;
}

const systemClock: SelfTestClock = { now: () => Date.now(), random: () => Math.random() };

const verdict = (passed: boolean, label: string) => `${passed ? 'PASS' : 'FAIL'} — ${label}`;

export const isFailureLine = (line: string) => line.startsWith('FAIL');

// The run in progress on each storage: two runs would read each other's probe.
const running = new WeakMap<SecureStorage, Promise<string[]>>();

/**
 * Round-trips a probe through the vault, removes it, then reads or creates the
 * persistence marker. The marker is never removed: finding it on a later start
 * shows the vault outlives the process. A run asked for while one is in
 * progress on the same storage gets that run's result instead of overlapping it.
 */
export function runStorageSelfTest(storage: SecureStorage, clock: SelfTestClock = systemClock): Promise<string[]> {
  const current = running.get(storage);
  if (current) return current;
  const run = runOnce(storage, clock).finally(() => running.delete(storage));
  running.set(storage, run);
  return run;
}

async function runOnce(storage: SecureStorage, clock: SelfTestClock): Promise<string[]> {
  const lines: string[] = [];
  try {
    const probe = JSON.stringify({ hello: 'cofre', at: clock.now() });
    await storage.secureSet(STORAGE_CHECK_KEYS.marker, probe);
    lines.push(verdict((await storage.secureGet(STORAGE_CHECK_KEYS.marker)) === probe, 'secureSet → secureGet round-trip'));

    await storage.secureRemove(STORAGE_CHECK_KEYS.marker);
    lines.push(verdict((await storage.secureGet(STORAGE_CHECK_KEYS.marker)) === null, 'secureRemove → secureGet volta null'));

    const existing = await storage.secureGet(STORAGE_CHECK_KEYS.persistence);
    if (existing !== null) {
      lines.push(`PERSISTÊNCIA: marcador JÁ EXISTIA (de execução anterior) → ${existing}`);
    } else {
      const marker = `${clock.now()}-${clock.random().toString(36).slice(2, 10)}`;
      await storage.secureSet(STORAGE_CHECK_KEYS.persistence, marker);
      lines.push(`PERSISTÊNCIA: marcador CRIADO agora → ${marker} (reabra o app pra confirmar que persiste)`);
    }
  } catch (error) {
    lines.push(`ERRO NA BATERIA: ${shellErrorMessage(error)}`);
  }
  return lines;
}
