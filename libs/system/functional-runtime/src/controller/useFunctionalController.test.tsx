import { MfeHttpError, type BusyOptions, type BusyProbe, type IActivityCapability, type RuntimeConfig } from '@mfe/interface';
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FunctionalConfig } from '../config/functionalConfig';
import { LIST_CACHE_COLLECTION, useFunctionalController, type FunctionalService } from '../index';
import { Harness, type HarnessProps } from '../test-support/controllerHarness';
import { deferred, type Deferred } from '../test-support/deferred';
import { memoryCache } from '@mfe/interface/test-support/memoryCache';

const config = (extra: Partial<FunctionalConfig> = {}): FunctionalConfig => ({
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [
    { key: 'name', label: 'Nome', type: 'string', required: true, searchable: true },
    { key: 'city', label: 'Cidade', type: 'string', path: '$.address.city' },
    { key: 'document', label: 'CPF', type: 'string', validators: [{ type: 'uniqueness', operationId: 'check' }] },
  ],
  operations: {},
  ...extra,
});

const ana = { id: 1, name: 'Ana', address: { city: 'Recife' } };
const bia = { id: 2, name: 'Bia', address: { city: 'Natal' } };
const caio = { id: 3, name: 'Caio' };

const httpError = (status: number, bodyText = '') =>
  new MfeHttpError({ status, statusText: '', url: 'https://svc/customers', method: 'GET', bodyText });

/** Each call of an operation takes the next queued answer (a value, an error, or a deferred). */
function scriptedService(script: Record<string, Array<unknown>>) {
  const calls: Array<[string, unknown]> = [];
  const service: FunctionalService = {};
  for (const [id, answers] of Object.entries(script)) {
    service[id] = async (params) => {
      calls.push([id, params]);
      const next = answers.length > 1 ? answers.shift() : answers[0];
      const value = next && typeof next === 'object' && 'promise' in next ? await (next as Deferred<unknown>).promise : next;
      if (value instanceof Error) throw value;
      return value;
    };
  }
  return { service, calls };
}

function mount(cfg: FunctionalConfig | null, service: FunctionalService | null, harness: Omit<HarnessProps, 'children'> = {}) {
  return renderHook(({ c, s }) => useFunctionalController(c, s), {
    initialProps: { c: cfg, s: service, h: harness },
    wrapper: ({ children }) => <Harness {...harness}>{children}</Harness>,
  });
}

afterEach(() => {
  vi.restoreAllMocks();
});

const quiet = () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
};

describe('loading', () => {
  it('loads the list with the route query and is busy meanwhile', async () => {
    const answer = deferred();
    const { service, calls } = scriptedService({ list: [answer] });
    const { result } = mount(config(), service, { query: { city: 'Recife' } });
    let done!: Promise<void>;
    act(() => {
      done = result.current.load();
    });
    await waitFor(() => expect(result.current.busy).toBe(true));
    await act(async () => {
      answer.resolve([ana, bia]);
      await done;
    });
    expect(result.current.rows).toEqual([ana, bia]);
    expect(result.current.busy).toBe(false);
    expect(calls).toEqual([['list', { city: 'Recife' }]]);
  });

  it.each<[string, unknown, unknown[], { stale: boolean; forbidden: boolean }]>([
    ['an answer that is not a list gives no rows', { items: [ana] }, [], { stale: false, forbidden: false }],
    ['403 empties the rows without error and says forbidden', httpError(403), [], { stale: false, forbidden: true }],
    ['500 keeps the rows as stale', httpError(500), [ana], { stale: true, forbidden: false }],
    ['a network failure keeps the rows as stale', new TypeError('Failed to fetch'), [ana], { stale: true, forbidden: false }],
  ])('%s', async (_case, second, rows, flags) => {
    quiet();
    const { service } = scriptedService({ list: [[ana], second] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    await act(() => result.current.load());
    expect(result.current.rows).toEqual(rows);
    expect(result.current.error).toBeNull();
    expect({ stale: result.current.stale, forbidden: result.current.forbidden }).toEqual(flags);
  });

  it('an older list answer never replaces a newer one', async () => {
    const older = deferred();
    const newer = deferred();
    const { service } = scriptedService({ list: [older, newer] });
    const { result } = mount(config(), service);
    let first!: Promise<void>;
    let second!: Promise<void>;
    act(() => {
      first = result.current.load();
      second = result.current.load();
    });
    await act(async () => {
      newer.resolve([bia]);
      await second;
      older.resolve([ana]);
      await first;
    });
    expect(result.current.rows).toEqual([bia]);
    expect(result.current.busy).toBe(false);
  });

  it('an older failure does not put an error over a newer list', async () => {
    quiet();
    const older = deferred();
    const { service } = scriptedService({ list: [older, [bia]] });
    const { result } = mount(config(), service);
    let first!: Promise<void>;
    act(() => {
      first = result.current.load();
    });
    await act(() => result.current.load());
    await act(async () => {
      older.reject(httpError(500));
      await first;
    });
    expect(result.current.rows).toEqual([bia]);
    expect(result.current.error).toBeNull();
  });
});

describe('the list cache', () => {
  const cached = config({ cache: { strategy: 'local' } });
  const runtime: RuntimeConfig = { identity: { operatorId: 'op-1' } };

  async function seeded(rows: unknown[]) {
    const cache = memoryCache();
    await cache.set('functional-lists-owner', 'operator', 'op-1');
    await cache.set(LIST_CACHE_COLLECTION, 'customer:{}', rows);
    return cache;
  }

  it('shows cached rows at once, without busy, then the network answer, written back', async () => {
    const cache = await seeded([ana]);
    const answer = deferred();
    const { service } = scriptedService({ list: [answer] });
    const { result } = mount(cached, service, { cache, runtime });
    let done!: Promise<void>;
    act(() => {
      done = result.current.load();
    });
    await waitFor(() => expect(result.current.rows).toEqual([ana]));
    expect(result.current.busy).toBe(false);
    await act(async () => {
      answer.resolve([ana, bia]);
      await done;
    });
    expect(result.current.rows).toEqual([ana, bia]);
    expect(await cache.get(LIST_CACHE_COLLECTION, 'customer:{}')).toEqual([ana, bia]);
  });

  it('keeps cached rows with no error when the network fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const cache = await seeded([ana]);
    const { service } = scriptedService({ list: [new TypeError('Failed to fetch')] });
    const { result } = mount(cached, service, { cache, runtime });
    await act(() => result.current.load());
    expect(result.current.rows).toEqual([ana]);
    expect(result.current.error).toBeNull();
    expect(warn.mock.calls[0]?.[0]).toBe('[functional-controller] revalidação falhou — mantendo lista do cache:');
  });

  it('a 403 empties the rows and drops the cached entry, even when served from cache', async () => {
    const cache = await seeded([ana, bia]);
    const { service } = scriptedService({ list: [httpError(403)] });
    const { result } = mount(cached, service, { cache, runtime });
    await act(() => result.current.load());
    expect(result.current.rows).toEqual([]);
    expect(result.current.error).toBeNull();
    expect(await cache.get(LIST_CACHE_COLLECTION, 'customer:{}')).toBeNull();
  });

  it('keys entries by the route query', async () => {
    const cache = memoryCache();
    const { service } = scriptedService({ list: [[caio]] });
    const { result } = mount(cached, service, { cache, runtime, query: { clientId: '7' } });
    await act(() => result.current.load());
    expect(await cache.get(LIST_CACHE_COLLECTION, 'customer:{"clientId":"7"}')).toEqual([caio]);
  });

  it('is emptied when another operator uses the terminal', async () => {
    const cache = await seeded([ana, bia]);
    await cache.set(LIST_CACHE_COLLECTION, 'product:{}', [caio]);
    const never = deferred();
    const { service } = scriptedService({ list: [never] });
    const { result } = mount(cached, service, { cache, runtime: { identity: { operatorId: 'op-2' } } });
    act(() => void result.current.load());
    await waitFor(() => expect(result.current.busy).toBe(true));
    expect(result.current.rows).toEqual([]);
    expect(await cache.get(LIST_CACHE_COLLECTION, 'product:{}')).toBeNull();
    expect(await cache.get('functional-lists-owner', 'operator')).toBe('op-2');
  });

  it('is not used without a strategy, with "none", or without a cache capability', async () => {
    for (const [cfg, withCache] of [[config(), true], [config({ cache: { strategy: 'none' } }), true], [cached, false]] as const) {
      const cache = await seeded([ana]);
      const { service } = scriptedService({ list: [new TypeError('offline')] });
      quiet();
      const { result, unmount } = mount(cfg, service, { cache: withCache ? cache : null, runtime });
      await act(() => result.current.load());
      expect(result.current.rows).toEqual([]);
      expect(result.current.error).toBe('Falha ao carregar os dados. Tente novamente.');
      unmount();
    }
  });
});

it('clears the rows and the selection when the operator changes', async () => {
  const { service } = scriptedService({ list: [[ana]] });
  const props = { c: config(), s: service, h: {} };
  let operatorId = 'op-1';
  const { result, rerender } = renderHook(({ c, s }) => useFunctionalController(c, s), {
    initialProps: props,
    wrapper: ({ children }) => <Harness runtime={{ identity: { operatorId } }}>{children}</Harness>,
  });
  await act(() => result.current.load());
  await act(() => result.current.select('1'));
  expect(result.current.selected).toEqual(ana);
  operatorId = 'op-2';
  rerender({ ...props });
  await waitFor(() => expect(result.current.rows).toEqual([]));
  expect(result.current.selected).toBeNull();
  expect(result.current.mode).toBe('list');
});

describe('selecting', () => {
  it('a loaded row: selected, draft keyed by field and view mode', async () => {
    const { service, calls } = scriptedService({ list: [[ana, bia]], get: [caio] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    expect(result.current.selected).toEqual(ana);
    expect(result.current.draft).toEqual({ ...ana, city: 'Recife' });
    expect(result.current.mode).toBe('view');
    expect(calls.map(([id]) => id)).toEqual(['list']);
  });

  it('an id not in the rows goes through get; an empty list becomes that one row', async () => {
    const { service, calls } = scriptedService({ get: [caio] });
    const { result } = mount(config(), service);
    await act(() => result.current.select('3'));
    expect(calls).toEqual([['get', { id: '3' }]]);
    expect(result.current.selected).toEqual(caio);
    expect(result.current.rows).toEqual([caio]);
  });

  it('a slow get of A landing after the operator picked B is dropped', async () => {
    const slowA = deferred();
    const { service } = scriptedService({ list: [[bia]], get: [slowA] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    let pickA!: Promise<void>;
    act(() => {
      pickA = result.current.select('1');
    });
    await act(() => result.current.select('2'));
    await act(async () => {
      slowA.resolve(ana);
      await pickA;
    });
    expect(result.current.selected).toEqual(bia);
    expect(result.current.draft?.name).toBe('Bia');
  });

  it('a failed get leaves nothing selected', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { service } = scriptedService({ get: [httpError(404)] });
    const { result } = mount(config(), service);
    await act(() => result.current.select('9'));
    expect(result.current.selected).toBeNull();
    expect(result.current.selection).toEqual({ id: '9', status: 'not-found' });
    expect(error.mock.calls[0]?.[0]).toBe('[functional-controller] select GET fallback erro:');
  });

  it.each<[string, unknown, unknown[], unknown]>([
    ['offline: the row arrives with the list', new TypeError('Load failed'), [ana, bia], { id: '2', status: 'ready' }],
    ['offline, not in the list', new TypeError('Load failed'), [ana], { id: '2', status: 'offline' }],
    ['a 404, not in the list', httpError(404), [ana], { id: '2', status: 'not-found' }],
    ['a 403, not in the list', httpError(403), [ana], { id: '2', status: 'forbidden' }],
    ['a 500, not in the list', httpError(500), [ana], { id: '2', status: 'error' }],
  ])('a failed get before the list answers waits for the rows — %s', async (_name, failure, rows, expected) => {
    quiet();
    const listAnswer = deferred();
    const { service } = scriptedService({ get: [failure], list: [listAnswer] });
    const { result } = mount(config(), service);
    let loading!: Promise<void>;
    act(() => {
      loading = result.current.load();
    });
    await act(() => result.current.select('2'));
    expect(result.current.selection).toEqual({ id: '2', status: 'loading' });
    expect(result.current.draft).toBeNull();
    await act(async () => {
      listAnswer.resolve(rows);
      await loading;
    });
    expect(result.current.selection).toEqual(expected);
    expect(result.current.selected).toEqual(rows.find((row) => (row as { id: number }).id === 2) ?? null);
  });

  it('resetting the draft of a selected record gives the record back, not a blank form', async () => {
    const { service } = scriptedService({ list: [[ana]] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    act(() => result.current.setDraft({ name: 'x' }));
    act(() => result.current.resetDraft());
    expect(result.current.draft).toEqual({ ...ana, city: 'Recife' });
  });
});

describe('list states', () => {
  it('loaded, stale and forbidden follow the answers; a retry clears stale', async () => {
    quiet();
    const first = deferred();
    const { service } = scriptedService({ list: [first, new TypeError('Load failed'), [bia], httpError(403)] });
    const { result } = mount(config(), service);
    act(() => void result.current.load());
    expect(result.current.loaded).toBe(false);
    await act(async () => first.resolve([ana]));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    await act(() => result.current.load());
    expect([result.current.rows, result.current.stale, result.current.error]).toEqual([[ana], true, null]);
    await act(() => result.current.load());
    expect([result.current.rows, result.current.stale]).toEqual([[bia], false]);
    await act(() => result.current.load());
    expect([result.current.rows, result.current.forbidden, result.current.error]).toEqual([[], true, null]);
  });
});

describe('executing', () => {
  it('runs the operation, refreshes the list and re-selects the fresh row', async () => {
    quiet();
    const renamed = { ...ana, name: 'Ana Maria' };
    const { service, calls } = scriptedService({ list: [[ana, bia], [renamed, bia]], update: [{ ok: true }] });
    const { result } = mount(config(), service, { query: { city: 'Recife' } });
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    let answer: unknown;
    await act(async () => {
      answer = await result.current.execute('update', { id: '1', body: { name: 'Ana Maria' } });
    });
    expect(answer).toEqual({ ok: true });
    expect(calls.slice(1)).toEqual([
      ['update', { id: '1', body: { name: 'Ana Maria' } }],
      ['list', { city: 'Recife' }],
    ]);
    expect(result.current.selected).toEqual(renamed);
    expect(result.current.draft?.name).toBe('Ana Maria');
    expect(result.current.busy).toBe(false);
  });

  it('a selected record the refreshed list no longer holds is unselected', async () => {
    quiet();
    const { service } = scriptedService({ list: [[ana, bia], [bia]], delete: [undefined] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    await act(() => result.current.execute('delete', { id: '1' }));
    expect(result.current.selected).toBeNull();
    expect(result.current.rows).toEqual([bia]);
  });

  it('does not re-select when the operator picked another record meanwhile', async () => {
    quiet();
    const slowUpdate = deferred();
    const { service } = scriptedService({ list: [[ana, bia], [{ ...ana, name: 'Ana 2' }, bia]], update: [slowUpdate] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    let running!: Promise<unknown>;
    act(() => {
      running = result.current.execute('update', { id: '1', body: {} });
    });
    await act(() => result.current.select('2'));
    await act(async () => {
      slowUpdate.resolve({});
      await running;
    });
    expect(result.current.selected).toEqual(bia);
    expect(result.current.draft?.name).toBe('Bia');
  });

  it('a refresh overtaken by a newer load does not replace its rows', async () => {
    quiet();
    const slowRefresh = deferred();
    const { service } = scriptedService({ list: [[ana], slowRefresh, [bia, caio]], create: [{}] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    let running!: Promise<unknown>;
    act(() => {
      running = result.current.execute('create', { body: {} });
    });
    await waitFor(() => expect(result.current.busy).toBe(true));
    await act(async () => {
      await Promise.resolve();
    });
    await act(() => result.current.load());
    await act(async () => {
      slowRefresh.resolve([ana]);
      await running;
    });
    expect(result.current.rows).toEqual([bia, caio]);
  });

  it('an accepted operation whose list refresh fails succeeds, and the list is marked stale', async () => {
    quiet();
    const { service, calls } = scriptedService({ list: [[ana], new TypeError('Load failed')], create: [{ id: 9 }] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    let answer: unknown;
    await act(async () => {
      answer = await result.current.execute('create', { body: { name: 'Dora' } });
    });
    expect(answer).toEqual({ id: 9 });
    expect(calls.filter(([id]) => id === 'create')).toHaveLength(1);
    expect([result.current.error, result.current.stale, result.current.rows, result.current.busy]).toEqual([null, true, [ana], false]);
  });

  it('a 422 shows the back end own words and fails to the caller', async () => {
    quiet();
    const rejected = httpError(422, '{"errors":[{"group":"cpf","message":"inválido"},{"message":"x"}]}');
    const { service } = scriptedService({ create: [rejected] });
    const { result } = mount(config(), service);
    await act(async () => {
      await expect(result.current.execute('create', { body: {} })).rejects.toBe(rejected);
    });
    expect(result.current.error).toBe('cpf: inválido · x');
    expect(result.current.busy).toBe(false);
  });

  it('an unknown operation fails without touching error', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { service } = scriptedService({});
    const { result } = mount(config(), service);
    await act(async () => {
      await expect(result.current.execute('approve')).rejects.toThrow("Operação 'approve' não encontrada");
    });
    expect(result.current.error).toBeNull();
    expect(error.mock.calls[0]?.[0]).toBe('[functional-controller] execute erro:');
  });
});

describe('drafts, search, validation and display', () => {
  it('works on the configuration', async () => {
    const { service, calls } = scriptedService({ list: [[ana, bia]], check: [{ available: false }] });
    const { result } = mount(config(), service);
    await act(() => result.current.load());
    act(() => result.current.setSearch('ia'));
    expect(result.current.filteredRows).toEqual([bia]);
    act(() => result.current.resetDraft());
    act(() => result.current.setDraft({ name: 'Dora' }));
    expect(result.current.draft).toEqual({ name: 'Dora', city: '', document: '' });
    expect(result.current.validateField('name', ' ')).toBe('Nome é obrigatório');
    expect(await result.current.validateFieldAsync('document', '123')).toBe('Esse valor já está em uso');
    expect(calls.at(-1)).toEqual(['check', { value: '123' }]);
    expect(result.current.formatField('name', 5)).toBe('5');
    expect(result.current.formatField('unknown', null)).toBe('');
  });

  it('without configuration it is a placeholder that does nothing', async () => {
    const { result } = mount(null, null);
    await act(() => result.current.load());
    await act(() => result.current.select('1'));
    act(() => result.current.resetDraft());
    expect(result.current).toMatchObject({ rows: [], selected: null, draft: null, mode: 'list', busy: false, error: null });
    expect(result.current.validateField('x', '')).toBeNull();
    expect(await result.current.validateFieldAsync('x', '')).toBeNull();
  });
});

describe('unsent changes', () => {
  it('hold an update restart from the first edit until they are sent or reset, and yield to the quiet hours', async () => {
    quiet();
    const probes = new Map<string, { probe: BusyProbe; options: BusyOptions | undefined }>();
    const activity: IActivityCapability = {
      registerBusy(name, probe, options) {
        probes.set(name, { probe, options });
        return () => probes.delete(name);
      },
      busyReasons: () => [...probes.values()].map(({ probe }) => probe()).filter((reason) => reason !== null),
    };
    const { service } = scriptedService({ create: [httpError(422, '{"message":"CPF inválido"}'), { id: 9 }] });
    const { result, unmount } = mount(config(), service, { activity });
    act(() => result.current.resetDraft());
    expect(activity.busyReasons()).toEqual([]);
    expect([...probes.values()].map(({ options }) => options)).toEqual([{ yieldsToQuietHours: true }]);

    act(() => result.current.setDraft({ name: 'Dora' }));
    expect(activity.busyReasons()).toEqual(['Clientes: alterações não enviadas']);
    // A refusal sends nothing: the changes are still only here.
    await act(async () => {
      await expect(result.current.execute('create', { body: { name: 'Dora' } })).rejects.toBeInstanceOf(MfeHttpError);
    });
    expect(activity.busyReasons()).toEqual(['Clientes: alterações não enviadas']);
    await act(() => result.current.execute('create', { body: { name: 'Dora' } }));
    expect(activity.busyReasons()).toEqual([]);

    act(() => result.current.setDraft({ name: 'Eva' }));
    act(() => result.current.resetDraft());
    expect(activity.busyReasons()).toEqual([]);
    act(() => result.current.setDraft({ name: 'Eva' }));
    unmount();
    expect(probes.size).toBe(0);
  });
});
