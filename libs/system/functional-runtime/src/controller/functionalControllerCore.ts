import { isMfeHttpError, type IPlatform } from '@mfe/interface';
import type { FunctionalConfig } from '../config/functionalConfig';
import { getFieldType } from '../fieldTypes/fieldTypeRegistry';
import { isRecord, plainText } from '../fieldTypes/values';
import type { FunctionalParams, FunctionalService } from '../service/buildFunctionalService';
import { findField, validateFieldValue, validateFieldValueAsync } from '../validation/validationChain';
import { extractErrorMessage } from './extractErrorMessage';
import {
  claimListCache,
  LIST_CACHE_COLLECTION,
  listCacheEnabled,
  listCacheKey,
  resolveListCache,
} from './listCache';
import { asRows, buildDraftFromRow, buildNewDraft, primaryKeyText, type Row } from './rows';

export const LOAD_ERROR_MESSAGE = 'Falha ao carregar os dados. Tente novamente.';
export const EXECUTE_ERROR_MESSAGE = 'Falha ao executar a operação. Tente novamente.';

/**
 * Where the record a screen asked for stands. A record screen shows its form
 * only once the record is `ready`; otherwise it says why, never a blank form.
 */
export type RecordStatus = 'loading' | 'ready' | 'not-found' | 'offline' | 'forbidden' | 'error';

export interface RecordSelection {
  id: string;
  status: RecordStatus;
}

export interface FunctionalController {
  rows: Row[];
  filteredRows: Row[];
  searchQuery: string;
  selected: Row | null;
  selectedIds: string[];
  draft: Row | null;
  /** The operator changed the draft since it was last set from a record, reset or sent: changes not yet sent. */
  draftChanged: boolean;
  mode: string;
  busy: boolean;
  error: string | null;
  /** The first list answer (or failure) has arrived. */
  loaded: boolean;
  /** The rows are an older copy: the last refresh failed. */
  stale: boolean;
  /** The back end refused the list to this operator (403). */
  forbidden: boolean;
  /** The record a screen asked for with `select`, and where it stands. */
  selection: RecordSelection | null;
  load(): Promise<void>;
  setMode(mode: string): void;
  setDraft(patch: Row): void;
  resetDraft(): void;
  setSearch(query: string): void;
  select(id: string): Promise<void>;
  selectMany(ids: string[]): void;
  execute(operationId: string, params?: FunctionalParams): Promise<unknown>;
  validateField(key: string, value: unknown): string | null;
  validateFieldAsync(key: string, value: unknown): Promise<string | null>;
  formatField(key: string, value: unknown): string;
}

export interface ControllerState {
  rows: Row[];
  searchQuery: string;
  selected: Row | null;
  selectedIds: string[];
  draft: Row | null;
  draftChanged: boolean;
  mode: string;
  busyCount: number;
  error: string | null;
  loaded: boolean;
  stale: boolean;
  forbidden: boolean;
  selection: RecordSelection | null;
}

const INITIAL_STATE: ControllerState = {
  rows: [],
  searchQuery: '',
  selected: null,
  selectedIds: [],
  draft: null,
  draftChanged: false,
  mode: 'list',
  busyCount: 0,
  error: null,
  loaded: false,
  stale: false,
  forbidden: false,
  selection: null,
};

/** Why a record's own GET failed, as the screen says it. */
function recordStatusOf(error: unknown): RecordStatus {
  if (!isMfeHttpError(error)) return 'offline';
  if (error.status === 404 || error.status === 410) return 'not-found';
  if (error.status === 401 || error.status === 403) return 'forbidden';
  return 'error';
}

/** What a screen's controller reads of the page: its configuration, service, route query, platform and operator. */
export interface ControllerInputs {
  config: FunctionalConfig | null;
  service: FunctionalService | null;
  routeQuery: Record<string, string>;
  platform: IPlatform | null;
  operatorId: string;
}

export type FunctionalControllerActions = Omit<
  FunctionalController,
  'rows' | 'filteredRows' | 'searchQuery' | 'selected' | 'selectedIds' | 'draft' | 'draftChanged' | 'mode' | 'busy' | 'error' | 'loaded' | 'stale' | 'forbidden' | 'selection'
>;

export interface FunctionalControllerCore extends FunctionalControllerActions {
  getSnapshot(): ControllerState;
  subscribe(listener: () => void): () => void;
  /** The page's latest inputs; another operator's rows and selection go at once. */
  setInputs(next: ControllerInputs): void;
}

/**
 * One screen's state over a functional domain. Every request that can be
 * overtaken carries a sequence number: an older list answer never replaces a
 * newer one's rows, a slow `get` of a record the operator has since left is
 * dropped, and `execute` re-selects only when the selection did not change
 * while it ran.
 */
export function createFunctionalControllerCore(initial: ControllerInputs): FunctionalControllerCore {
  let inputs = initial;
  let state = INITIAL_STATE;
  const listeners = new Set<() => void>();
  const update = (change: (current: ControllerState) => ControllerState) => {
    state = change(state);
    for (const listener of [...listeners]) listener();
  };
  let loadSeq = 0;
  let selectionSeq = 0;
  // A record whose own GET failed waits here for the list's first answer.
  let pendingRecord: { id: string; seq: number; status: RecordStatus } | null = null;

  const setBusy = (delta: 1 | -1) => update((s) => ({ ...s, busyCount: Math.max(0, s.busyCount + delta) }));

  const showRecord = (cfg: FunctionalConfig, row: Row) =>
    update((s) => ({
      ...s,
      selected: row,
      draft: buildDraftFromRow(cfg, row),
      draftChanged: false,
      mode: 'view',
      selection: s.selection && primaryKeyText(cfg, row) === s.selection.id ? { ...s.selection, status: 'ready' } : s.selection,
    }));

  /** Settles a record that waited for the rows: found in them, or the GET's failure stands. */
  const settlePendingRecord = () => {
    const pending = pendingRecord;
    const cfg = inputs.config;
    if (!pending || !cfg || pending.seq !== selectionSeq) return;
    pendingRecord = null;
    const row = state.rows.find((candidate) => primaryKeyText(cfg, candidate) === pending.id);
    if (row) showRecord(cfg, row);
    else update((s) => ({ ...s, selection: { id: pending.id, status: pending.status } }));
  };

  const load = async () => {
    const { config: cfg, service: svc, routeQuery: query, platform: pf, operatorId: operator } = inputs;
    const list = svc?.list;
    if (!list) return;
    const seq = ++loadSeq;
    const isCurrent = () => seq === loadSeq;
    update((s) => ({ ...s, error: null }));
    const settle = (change: Partial<ControllerState>) => {
      update((s) => ({ ...s, ...change, loaded: true }));
      settlePendingRecord();
    };

    const cache = listCacheEnabled(cfg) ? resolveListCache(pf) : null;
    const key = listCacheKey(cfg?.domain, query);
    let fromCache = false;
    if (cache) {
      try {
        await claimListCache(cache, operator);
      } catch {
        /* a cache that cannot be read serves nothing below */
      }
      try {
        const cached = await cache.get(LIST_CACHE_COLLECTION, key);
        if (Array.isArray(cached) && isCurrent()) {
          fromCache = true;
          update((s) => ({ ...s, rows: asRows(cached) }));
        }
      } catch {
        /* a failed read is a miss */
      }
    }
    if (!isCurrent()) return;

    if (!fromCache) setBusy(1);
    try {
      const answer = await list(query);
      if (!isCurrent()) return;
      settle({ rows: asRows(answer), stale: false, forbidden: false });
      if (cache && Array.isArray(answer)) await cache.set(LIST_CACHE_COLLECTION, key, answer).catch(() => undefined);
    } catch (err) {
      if (!isCurrent()) return;
      if (isMfeHttpError(err) && err.status === 403) {
        // A profile that may only see its own record; and no cached rows of a wider profile.
        if (cache) await cache.invalidate(LIST_CACHE_COLLECTION, key).catch(() => undefined);
        if (isCurrent()) settle({ rows: [], stale: false, forbidden: true });
      } else if (fromCache || state.rows.length > 0) {
        console.warn('[functional-controller] revalidação falhou — mantendo lista do cache:', err);
        settle({ stale: true });
      } else {
        console.error('[functional-controller] load erro:', err);
        settle({ error: LOAD_ERROR_MESSAGE });
      }
    } finally {
      if (!fromCache) setBusy(-1);
    }
  };

  const select = async (id: string) => {
    const { config: cfg, service: svc } = inputs;
    if (!cfg) return;
    const seq = ++selectionSeq;
    pendingRecord = null;
    update((s) => ({ ...s, selection: { id, status: 'loading' } }));
    const row = state.rows.find((candidate) => primaryKeyText(cfg, candidate) === id);
    if (row) {
      showRecord(cfg, row);
      return;
    }
    const get = svc?.get;
    let failure: RecordStatus = 'not-found';
    if (get) {
      try {
        const answer = await get({ id });
        // The operator has picked another record meanwhile: editing this one would edit the wrong entity.
        if (seq !== selectionSeq) return;
        if (isRecord(answer)) {
          update((s) => ({ ...s, rows: s.rows.length === 0 ? [answer] : s.rows }));
          showRecord(cfg, answer);
          return;
        }
      } catch (err) {
        if (seq !== selectionSeq) return;
        console.error('[functional-controller] select GET fallback erro:', err);
        failure = recordStatusOf(err);
      }
    }
    // The list may hold the record (offline, a copy of it): wait for its first answer.
    pendingRecord = { id, seq, status: failure };
    if (state.loaded || !svc?.list) settlePendingRecord();
  };

  const execute = async (operationId: string, params?: FunctionalParams) => {
    const { config: cfg, service: svc, routeQuery: query } = inputs;
    const run = svc?.[operationId];
    if (!run) {
      const error = new Error(`Operação '${operationId}' não encontrada`);
      console.error('[functional-controller] execute erro:', error);
      throw error;
    }
    setBusy(1);
    update((s) => ({ ...s, error: null }));
    const selectedKey = cfg ? primaryKeyText(cfg, state.selected) : null;
    const selectionAtStart = selectionSeq;
    let result: unknown;
    try {
      result = await run(params);
      console.info(`[functional-controller] execute '${operationId}' OK`);
      update((s) => ({ ...s, draftChanged: false }));
    } catch (err) {
      console.error(`[functional-controller] execute '${operationId}' erro:`, err);
      update((s) => ({ ...s, error: extractErrorMessage(err, EXECUTE_ERROR_MESSAGE) }));
      setBusy(-1);
      throw err;
    }
    // The operation is done: a refresh that fails afterwards leaves older rows, never a failed operation.
    const list = svc.list;
    const seq = ++loadSeq;
    try {
      if (list) {
        const answer = await list(query);
        if (seq === loadSeq) {
          const rows = asRows(answer);
          update((s) => ({ ...s, rows, stale: false, forbidden: false, loaded: true }));
          if (cfg && selectedKey !== null && selectionSeq === selectionAtStart) {
            const row = rows.find((candidate) => primaryKeyText(cfg, candidate) === selectedKey);
            update((s) => (row ? { ...s, selected: row, draft: buildDraftFromRow(cfg, row), draftChanged: false } : { ...s, selected: null }));
          }
        }
      }
    } catch (err) {
      console.warn(`[functional-controller] execute '${operationId}' OK, mas a lista não foi atualizada:`, err);
      if (seq === loadSeq) update((s) => ({ ...s, stale: true }));
    } finally {
      setBusy(-1);
    }
    return result;
  };

  const setMode = (mode: string) => update((s) => ({ ...s, mode }));
  const setDraft = (patch: Row) => update((s) => ({ ...s, draft: { ...(s.draft ?? {}), ...patch }, draftChanged: true }));
  // A selected record resets to itself: a record screen never turns into a blank form.
  const resetDraft = () => {
    const cfg = inputs.config;
    if (cfg) update((s) => ({ ...s, draft: s.selected ? buildDraftFromRow(cfg, s.selected) : buildNewDraft(cfg), draftChanged: false }));
  };
  const setSearch = (searchQuery: string) => update((s) => ({ ...s, searchQuery }));
  const selectMany = (selectedIds: string[]) => update((s) => ({ ...s, selectedIds }));

  const validateField = (key: string, value: unknown) => validateFieldValue(inputs.config, key, value);
  const validateFieldAsync = (key: string, value: unknown) =>
    validateFieldValueAsync(inputs.config, key, value, {
      async callOperation(operationId, args) {
        const run = inputs.service?.[operationId];
        return run ? run(args) : null;
      },
    });
  const formatField = (key: string, value: unknown) => {
    const field = findField(inputs.config, key);
    return field ? getFieldType(field.type).formatForDisplay(value, field) : plainText(value);
  };


  const setInputs = (next: ControllerInputs) => {
    const operatorChanged = next.operatorId !== inputs.operatorId;
    inputs = next;
    if (!operatorChanged) return;
    // The provider reloads for the new operator.
    loadSeq += 1;
    selectionSeq += 1;
    pendingRecord = null;
    update((s) => ({
      ...s,
      rows: [],
      selected: null,
      selectedIds: [],
      draft: null,
      draftChanged: false,
      mode: 'list',
      error: null,
      loaded: false,
      stale: false,
      forbidden: false,
      selection: null,
    }));
  };

  return {
    getSnapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setInputs,
    load,
    setMode,
    setDraft,
    resetDraft,
    setSearch,
    select,
    selectMany,
    execute,
    validateField,
    validateFieldAsync,
    formatField,
  };
}
