import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { busyRegistry } from '../../platform/activity/busyRegistry';
import { parseQuietHours } from './quietHours';
import { startUpdateRestart, type UpdateRestartOptions } from './updateRestart';

function harness(pending: boolean, quiet: { now: () => Date; window: string } | null = null) {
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
    busyReasons: (within) => busyRegistry.reasons(within),
    restart,
    log: (line) => lines.push(line),
    checkIntervalMs: 1000,
    ...(quiet ? { now: quiet.now, quietHours: () => parseQuietHours(quiet.window) } : {}),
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

  it('inside the quiet hours restarts a terminal that was never idle, but never during a sale', async () => {
    // A local clock that the test moves: 02:59, then 03:00 with a sale open, then the sale closed.
    let now = new Date(2026, 11, 18, 2, 59);
    let sale: string | null = null;
    const removeOutbox = busyRegistry.register('outbox', () => 'vendas: 2 operações em envio', { yieldsToQuietHours: true });
    const removeForm = busyRegistry.register('formulario', () => 'clientes: alterações não enviadas', { yieldsToQuietHours: true });
    const removeSale = busyRegistry.register('caixa', () => sale);
    const { options, restart, lines } = harness(true, { now: () => now, window: '03:00-05:00' });
    const running = startUpdateRestart(options);
    await vi.advanceTimersByTimeAsync(0);
    expect(restart).not.toHaveBeenCalled();
    expect(lines.at(-1)).toBe('[update] nova versão instalada; aguardando: outbox: vendas: 2 operações em envio; formulario: clientes: alterações não enviadas');

    now = new Date(2026, 11, 18, 3, 0);
    sale = 'venda 7 com 2 itens';
    await vi.advanceTimersByTimeAsync(1000);
    expect(restart).not.toHaveBeenCalled();
    expect(lines.at(-1)).toBe('[update] nova versão instalada; aguardando: caixa: venda 7 com 2 itens');

    sale = null;
    await vi.advanceTimersByTimeAsync(1000);
    expect(restart).toHaveBeenCalledTimes(1);
    expect(lines.at(-1)).toBe(
      '[update] horário de silêncio (03:00–05:00); reiniciando na nova versão apesar de: outbox: vendas: 2 operações em envio; formulario: clientes: alterações não enviadas',
    );
    running.stop();
    for (const remove of [removeOutbox, removeForm, removeSale]) remove();
  });

  it.each<[string, string, number, number, boolean]>([
    ['the first minute', '03:00-05:00', 3, 0, true],
    ['the end, which is outside', '03:00-05:00', 5, 0, false],
    ['before midnight in a window across it', '23:30-01:00', 23, 45, true],
    ['after midnight in a window across it', '23:30-01:00', 0, 59, true],
    ['the afternoon in a window across midnight', '23:30-01:00', 15, 0, false],
  ])('the quiet hours take %s (%s at %i:%i): %s', async (_name, window, hour, minute, restarts) => {
    const remove = busyRegistry.register('outbox', () => 'em envio', { yieldsToQuietHours: true });
    const { options, restart } = harness(true, { now: () => new Date(2026, 0, 5, hour, minute), window });
    const running = startUpdateRestart(options);
    await vi.advanceTimersByTimeAsync(0);
    expect(restart).toHaveBeenCalledTimes(restarts ? 1 : 0);
    running.stop();
    remove();
  });
});
