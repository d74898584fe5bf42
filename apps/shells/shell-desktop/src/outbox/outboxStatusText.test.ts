import type { OutboxStatus } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { outboxStatusText } from './outboxStatusText';

const status = (streams: OutboxStatus['streams'], extra: Partial<OutboxStatus> = {}): OutboxStatus => {
  const totals = Object.values(streams);
  return {
    ready: true,
    pending: totals.reduce((sum, entry) => sum + entry.pending, 0),
    parked: totals.reduce((sum, entry) => sum + entry.parked, 0),
    streams,
    error: null,
    ...extra,
  };
};

describe('outboxStatusText', () => {
  test.each<[string, OutboxStatus, string]>([
    ['nothing waiting', status({}), 'Nenhuma venda aguardando envio'],
    ['one sale', status({ sales: { pending: 1, parked: 0 } }), '1 venda aguardando envio'],
    ['three sales', status({ sales: { pending: 3, parked: 0 } }), '3 vendas aguardando envio'],
    ['sales and another stream', status({ sales: { pending: 2, parked: 0 }, stock: { pending: 1, parked: 0 } }), '2 vendas aguardando envio · 1 operação aguardando envio'],
    ['parked sales', status({ sales: { pending: 0, parked: 2 } }), 'Nenhuma venda aguardando envio · 2 precisam de atenção'],
    ['one parked beside pending', status({ sales: { pending: 4, parked: 1 } }), '4 vendas aguardando envio · 1 precisa de atenção'],
    ['a store not open yet', status({}, { ready: false }), ''],
    ['a store that failed', status({}, { ready: false, error: 'fila de envio indisponível: disk I/O error' }), 'Fila de envio indisponível'],
  ])('%s', (_case, given, expected) => {
    expect(outboxStatusText(given)).toBe(expected);
  });
});
