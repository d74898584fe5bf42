import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { busyRegistry } from '../../platform/activity/busyRegistry';
import { startUpdateRestart, type UpdateRestartOptions } from './updateRestart';

function harness(pending: boolean) {
  let ready: (() => void) | null = null;
  const lines: string[] = [];
  const restart = vi.fn(async () => null);
  const options: UpdateRestartOptions = {
    isPending: async () => pending,
    onReady: (handler) => {
      ready = handler;
      return () => {
        ready = null;
      };
    },
    busyReasons: () => busyRegistry.reasons(),
    restart,
    log: (line) => lines.push(line),
    checkIntervalMs: 1000,
  };
  return { options, restart, lines, announce: () => ready?.() };
}

describe('restarting into a new version', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('waits while a sale is in progress and restarts once at the first idle moment', async () => {
    let sale: string | null = 'venda 42 com 3 itens';
    const remove = busyRegistry.register('caixa', () => sale);
    const { options, restart, lines, announce } = harness(false);
    const running = startUpdateRestart(options);
    await vi.advanceTimersByTimeAsync(5000);
    expect(restart).not.toHaveBeenCalled();

    announce();
    await vi.advanceTimersByTimeAsync(3000);
    expect(restart).not.toHaveBeenCalled();
    expect(lines).toEqual(['[update] nova versão instalada; aguardando: caixa: venda 42 com 3 itens']);

    sale = null;
    await vi.advanceTimersByTimeAsync(1000);
    await vi.advanceTimersByTimeAsync(5000);
    expect(restart).toHaveBeenCalledTimes(1);
    expect(lines.at(-1)).toBe('[update] terminal ocioso; reiniciando na nova versão');
    running.stop();
    remove();
  });

  it('an update already pending at start restarts an idle terminal; a refused restart is tried again', async () => {
    const { options, restart, lines } = harness(true);
    restart.mockRejectedValueOnce(new Error('no update is pending'));
    const running = startUpdateRestart(options);
    await vi.advanceTimersByTimeAsync(0);
    expect(restart).toHaveBeenCalledTimes(1);
    expect(lines).toContain('[update] o reinício falhou: no update is pending');
    await vi.advanceTimersByTimeAsync(1000);
    expect(restart).toHaveBeenCalledTimes(2);
    running.stop();
  });

  it('a probe that throws keeps the terminal busy', () => {
    const remove = busyRegistry.register('outbox', () => {
      throw new Error('banco indisponível');
    });
    expect(busyRegistry.reasons()).toEqual(['outbox: banco indisponível']);
    remove();
    expect(busyRegistry.reasons()).toEqual([]);
  });
});
