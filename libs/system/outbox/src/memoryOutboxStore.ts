import type { OutboxRow, OutboxStore, SetAsideRecord } from './outboxStore';

/** The store's contract in memory: for tests and benchmarks of delivery, where the disk is not what is measured. */
export function createMemoryOutboxStore(terminal = 'C01'): OutboxStore & { rows: OutboxRow[] } {
  const rows: OutboxRow[] = [];
  const records: SetAsideRecord[] = [];
  const find = (id: number) => {
    const row = rows.find((candidate) => candidate.id === id);
    if (!row) throw new Error(`no row ${id}`);
    return row;
  };
  return {
    rows,
    async insert(row) {
      const existing = rows.find((candidate) => candidate.idempotencyKey === row.idempotencyKey);
      if (existing) return { id: existing.id, reference: existing.reference };
      const id = rows.length + 1;
      const reference = `${terminal}-${String(id).padStart(6, '0')}`;
      rows.push({ ...row, id, reference, state: 'pending', attempts: 0, nextAttemptAt: row.createdAt, lastStatus: null, lastError: null, answer: null, deliveredAt: null });
      return { id, reference };
    },
    head: async (stream) => rows.find((row) => row.stream === stream && row.state === 'pending') ?? null,
    pendingStreams: async () => [...new Set(rows.filter((row) => row.state === 'pending').map((row) => row.stream))],
    byReference: async (reference) => rows.find((row) => row.reference === reference) ?? null,
    async delivered(id, answer, at) {
      Object.assign(find(id), { state: 'delivered', answer, deliveredAt: at, lastError: null, attempts: find(id).attempts + 1 });
    },
    async park(id, attempts, lastStatus, lastError) {
      Object.assign(find(id), { state: 'parked', attempts, lastStatus, lastError });
    },
    async reschedule(id, attempts, nextAttemptAt, lastStatus, lastError) {
      Object.assign(find(id), { attempts, nextAttemptAt, lastStatus, lastError });
    },
    async unpark(at, reference) {
      for (const row of rows) {
        if (row.state === 'parked' && (reference === undefined || row.reference === reference)) Object.assign(row, { state: 'pending', nextAttemptAt: at });
      }
    },
    async counts() {
      const counts = new Map<string, { stream: string; state: OutboxRow['state']; count: number }>();
      for (const row of rows.filter((candidate) => candidate.state !== 'delivered')) {
        const key = `${row.stream}/${row.state}`;
        const entry = counts.get(key) ?? { stream: row.stream, state: row.state, count: 0 };
        entry.count += 1;
        counts.set(key, entry);
      }
      return [...counts.values()];
    },
    undelivered: async () => rows.filter((row) => row.state !== 'delivered'),
    async pruneDelivered() {},
    setAsideRecords: async () => records,
  };
}
