import { afterEach, describe, expect, test, vi } from 'vitest';

import { createOutbox, type OutboxOptions } from './createOutbox';
import type { AttemptAnswer, DeliveryRequest } from './streamSender';
import { createMemoryOutboxStore } from './memoryOutboxStore';

type Answer = AttemptAnswer | Error | 'hang' | 'deaf';
const ok = (body: unknown = {}): AttemptAnswer => ({ status: 201, retryAfter: null, text: JSON.stringify(body) });
const status = (code: number, body: unknown = {}, retryAfter: string | null = null): AttemptAnswer => ({ status: code, retryAfter, text: JSON.stringify(body) });

/** An outbox over the memory store whose back end answers from `script` (per idempotency key, in order), then 201. */
function harness(script: Record<string, Answer[]> = {}, overrides: Partial<OutboxOptions> = {}, store = createMemoryOutboxStore()) {
  const requests: DeliveryRequest[] = [];
  const inFlight = new Map<string, number>();
  let maxInFlight = 0;
  let token: string | null = 'device-token';
  const deliver = vi.fn(async (request: DeliveryRequest): Promise<AttemptAnswer> => {
    requests.push(request);
    const stream = JSON.parse(request.body).stream as string;
    inFlight.set(stream, (inFlight.get(stream) ?? 0) + 1);
    maxInFlight = Math.max(maxInFlight, inFlight.get(stream)!);
    try {
      await new Promise((resolve) => setTimeout(resolve, 1));
      const next = script[request.headers['Idempotency-Key']!]?.shift() ?? ok({ number: request.headers['Idempotency-Key'] });
      if (next === 'deaf') {
        // A transport that ignores the abort: its promise never settles, but the request is over for the sender.
        request.signal.addEventListener('abort', () => inFlight.set(stream, inFlight.get(stream)! - 1));
        return await new Promise<never>(() => undefined);
      }
      if (next === 'hang') return await new Promise<never>((_, reject) => request.signal.addEventListener('abort', () => reject(request.signal.reason)));
      if (next instanceof Error) throw next;
      return next;
    } finally {
      inFlight.set(stream, inFlight.get(stream)! - 1);
    }
  });
  let keys = 0;
  const outbox = createOutbox({
    openStore: async () => store,
    deliver,
    resolveService: (service) => (service === 'pdv-sales' ? 'https://api.test/__service/pdv-sales/' : undefined),
    getToken: () => token,
    backoff: { baseMs: 2, capMs: 8 },
    attemptTimeoutMs: 200,
    kickJitterMs: 1,
    newKey: () => `k${(keys += 1)}`,
    ...overrides,
  });
  const sale = (stream = 'sales', extra: Record<string, unknown> = {}) =>
    outbox.enqueue({ method: 'POST', service: 'pdv-sales', path: '/api/sales', body: { stream, ...extra }, stream });
  return {
    store,
    outbox,
    requests,
    deliver,
    sale,
    maxInFlight: () => maxInFlight,
    setToken: (value: string | null) => (token = value),
    settled: () => vi.waitFor(() => expect(store.rows.filter((row) => row.state === 'pending')).toEqual([]), { timeout: 5_000 }),
  };
}

describe('enqueue', () => {
  test('stores the operation, gives a terminal reference and the key, and sends it with that key', async () => {
    const h = harness();
    const receipt = await h.sale('sales', { totalCents: 550 });
    expect(receipt).toEqual({ reference: 'C01-000001', idempotencyKey: 'k1' });
    await h.settled();
    const [request] = h.requests;
    expect(request).toMatchObject({ url: 'https://api.test/__service/pdv-sales/api/sales', method: 'POST' });
    expect(request!.headers).toMatchObject({ 'Idempotency-Key': 'k1', Authorization: 'Bearer device-token', 'Content-Type': 'application/json' });
    expect(await h.outbox.delivery('C01-000001')).toEqual({ reference: 'C01-000001', state: 'delivered', answer: { number: 'k1' }, lastError: null });
    expect(h.outbox.status()).toMatchObject({ ready: true, pending: 0, parked: 0 });
  });

  test.each<[string, Record<string, unknown>, RegExp]>([
    ['a read', { method: 'GET' }, /método/],
    ['a path to another host', { path: '//evil.test/x' }, /caminho/],
    ['a relative path', { path: 'api/sales' }, /caminho/],
    ['a stream name with spaces', { stream: 'as vendas' }, /fila/],
    ['a service id with a slash', { service: '../x' }, /serviço/],
    ['a body without JSON form', { body: undefined }, /JSON/],
    ['a body past the limit', { body: 'x'.repeat(300 * 1024) }, /maior que/],
  ])('refuses %s and stores nothing', async (_, change, message) => {
    const h = harness();
    await expect(h.outbox.enqueue({ method: 'POST', service: 'pdv-sales', path: '/api/sales', body: {}, stream: 'sales', ...change } as never)).rejects.toThrow(message);
    expect(h.store.rows).toEqual([]);
  });

  test('a key given twice stores one operation', async () => {
    const h = harness();
    const first = await h.outbox.enqueue({ method: 'POST', service: 'pdv-sales', path: '/api/sales', body: { stream: 'sales' }, stream: 'sales', idempotencyKey: 'same' });
    const second = await h.outbox.enqueue({ method: 'POST', service: 'pdv-sales', path: '/api/sales', body: { stream: 'sales' }, stream: 'sales', idempotencyKey: 'same' });
    expect(second).toEqual(first);
    expect(h.store.rows).toHaveLength(1);
  });

  test('a store that cannot open refuses operations with the reason and says so in the status', async () => {
    const h = harness({}, { openStore: () => Promise.reject(new Error('disk I/O error')) });
    await expect(h.sale()).rejects.toThrow('disk I/O error');
    expect(h.outbox.status()).toMatchObject({ ready: false, error: 'fila de envio indisponível: disk I/O error' });
  });
});

describe('delivery', () => {
  test('each stream delivers in order, one request in flight, retrying failures on the same key', async () => {
    const h = harness({
      k1: [status(503), new Error('network down'), 'hang', 'deaf'],
      k2: [status(500)],
      k6: [status(502), status(502)],
    });
    for (let index = 0; index < 5; index += 1) await h.sale('sales', { index });
    for (let index = 0; index < 3; index += 1) await h.sale('stock', { index });
    await h.settled();

    const order = (stream: string) =>
      h.requests.filter((request) => JSON.parse(request.body).stream === stream).map((request) => request.headers['Idempotency-Key']);
    expect(order('sales')).toEqual(['k1', 'k1', 'k1', 'k1', 'k1', 'k2', 'k2', 'k3', 'k4', 'k5']);
    expect(order('stock')).toEqual(['k6', 'k6', 'k6', 'k7', 'k8']);
    expect(h.maxInFlight()).toBe(1);
    expect(h.store.rows.find((row) => row.idempotencyKey === 'k1')).toMatchObject({ state: 'delivered', attempts: 5 });
  });

  test('a refusal by the rules parks the operation with the message and the stream goes on; retry sends it again', async () => {
    const h = harness({ k1: [status(422, { message: 'Produto X não existe no catálogo' })] });
    await h.sale();
    await h.sale();
    await h.settled();
    expect(h.store.rows.map((row) => row.state)).toEqual(['parked', 'delivered']);
    expect(h.outbox.status()).toMatchObject({ pending: 0, parked: 1, streams: { sales: { pending: 0, parked: 1 } } });
    expect(await h.outbox.list()).toEqual([
      expect.objectContaining({ reference: 'C01-000001', state: 'parked', attempts: 1, lastStatus: 422, lastError: 'HTTP 422: Produto X não existe no catálogo', nextAttemptAt: null }),
    ]);
    expect(JSON.stringify(await h.outbox.list())).not.toContain('stream":"sales","index');

    await h.outbox.retry('C01-000001');
    await vi.waitFor(() => expect(h.store.rows[0]!.state).toBe('delivered'));
    expect(h.outbox.status()).toMatchObject({ pending: 0, parked: 0 });
  });

  test('refused credentials never park: the outbox asks for new ones and delivers once it has them', async () => {
    const refused = vi.fn();
    const h = harness({ k1: [status(401), status(403)] }, { onCredentialsRefused: refused });
    await h.sale();
    await h.settled();
    expect(refused).toHaveBeenCalledTimes(2);
    expect(h.store.rows[0]).toMatchObject({ state: 'delivered', attempts: 3 });
  });

  test('without a device token nothing is sent; the operation waits', async () => {
    const h = harness();
    h.setToken(null);
    await h.sale();
    await vi.waitFor(() => expect(h.store.rows[0]!.lastError).toBe('aguardando credenciais do terminal'));
    expect(h.requests).toEqual([]);
    h.setToken('later');
    h.outbox.kick();
    await h.settled();
    expect(h.requests[0]!.headers.Authorization).toBe('Bearer later');
  });

  test('Retry-After decides the next attempt, and a kick brings it forward', async () => {
    let clock = 1_000_000;
    const h = harness({ k1: [status(429, {}, '120')] }, { now: () => clock });
    await h.sale();
    await vi.waitFor(() => expect(h.store.rows[0]!.attempts).toBe(1));
    expect(h.store.rows[0]).toMatchObject({ state: 'pending', nextAttemptAt: 1_120_000, lastStatus: 429 });
    clock += 1;
    h.outbox.kick();
    await h.settled();
    expect(h.store.rows[0]!.state).toBe('delivered');
  });

  test('drain reports what is still undelivered when the deadline passes', async () => {
    const h = harness({ k1: Array.from({ length: 1_000 }, () => status(503)) }, { backoff: { baseMs: 20, capMs: 20 } });
    await h.sale();
    expect(await h.outbox.drain(150)).toBe(1);
    h.outbox.stop();
  });
});

describe('the sender needs no kick to finish its work', () => {
  afterEach(() => vi.useRealTimers());

  test('a sale stored while the loop finds its stream empty is still sent', async () => {
    const store = createMemoryOutboxStore();
    const head = store.head;
    let holdEmpty = false;
    let reached = () => undefined as void;
    let release = () => undefined as void;
    const atEmpty = new Promise<void>((resolve) => (reached = resolve));
    const released = new Promise<void>((resolve) => (release = resolve));
    // The loop's read of an empty stream answers only after the next sale is stored and its poke came.
    store.head = async (stream) => {
      const row = await head(stream);
      if (row === null && holdEmpty) {
        holdEmpty = false;
        reached();
        await released;
      }
      return row;
    };
    const h = harness({}, {}, store);
    holdEmpty = true;
    await h.sale();
    await atEmpty;
    await h.sale();
    release();
    await h.settled();
    expect(store.rows.map((row) => [row.state, row.attempts])).toEqual([
      ['delivered', 1],
      ['delivered', 1],
    ]);
  });

  test.each<['head' | 'reschedule' | 'delivered', Record<string, Answer[]>]>([
    ['head', {}],
    ['reschedule', { k1: [status(503)] }],
    ['delivered', {}],
  ])('a store that fails once under the loop (%s) costs a back-off, not the stream', async (method, script) => {
    const store = createMemoryOutboxStore();
    const original = store[method].bind(store) as (...args: unknown[]) => Promise<unknown>;
    let failures = 1;
    Object.assign(store, {
      [method]: (...args: unknown[]) => (failures-- > 0 ? Promise.reject(new Error('database is locked')) : original(...args)),
    });
    const onError = vi.fn();
    const h = harness(script, { onError }, store);
    await h.sale();
    await h.settled();
    expect(store.rows[0]!.state).toBe('delivered');
    expect(onError).toHaveBeenCalledWith('sales', expect.objectContaining({ message: 'database is locked' }));
  });

  test('after a restart what waits is sent within the kick jitter, even an operation in a long back-off', async () => {
    vi.useFakeTimers({ now: 50_000_000 });
    const store = createMemoryOutboxStore();
    for (const key of ['a', 'b']) {
      await store.insert({ stream: 'sales', method: 'POST', service: 'pdv-sales', path: '/api/sales', body: '{"stream":"sales"}', idempotencyKey: key, createdAt: Date.now() - 600_000 });
    }
    await store.reschedule(1, 6, Date.now() + 240_000, 500, 'HTTP 500');
    const h = harness({}, { kickJitterMs: 3_000, backoff: { baseMs: 5_000, capMs: 300_000 } }, store);
    await vi.advanceTimersByTimeAsync(3_500);
    expect(store.rows.map((row) => row.state)).toEqual(['delivered', 'delivered']);
    expect(h.requests.map((request) => request.headers['Idempotency-Key'])).toEqual(['a', 'b']);
  });
});

describe('the busy probe of an update restart', () => {
  test('is busy while a stream is being delivered and idle while it waits out a back-off or is empty', async () => {
    // The first attempt hangs until the test answers it; the next fails, and the back-off is long.
    let answer!: (value: AttemptAnswer | Error) => void;
    const h = harness(
      {},
      {
        backoff: { baseMs: 60_000, capMs: 60_000 },
        random: () => 0.5,
        attemptTimeoutMs: 60_000,
        deliver: (request) =>
          new Promise((resolve, reject) => {
            answer = (value) => (value instanceof Error ? reject(value) : resolve(value));
            request.signal.addEventListener('abort', () => reject(request.signal.reason));
          }),
      },
    );
    expect(h.outbox.busyReason()).toBeNull();
    await h.sale();
    await h.sale();
    await vi.waitFor(() => expect(answer).toBeDefined());
    await vi.waitFor(() => expect(h.outbox.busyReason()).toBe('sales: 2 operações em envio'));

    answer(new Error('network down'));
    await vi.waitFor(() => expect(h.store.rows[0]).toMatchObject({ attempts: 1 }));
    await vi.waitFor(() => expect(h.outbox.busyReason()).toBeNull());
    h.outbox.stop();
  });
});
