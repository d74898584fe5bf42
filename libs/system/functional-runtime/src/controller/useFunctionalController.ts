import {
  isMfeHttpError,
  PlatformContext,
  useLocationOptional,
  useRuntimeConfig,
} from '@mfe/interface';
import { useCallback, useContext, useEffect, useId, useMemo, useRef, useState } from 'react';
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
import { asRows, buildDraftFromRow, buildNewDraft, primaryKeyText, searchRows, type Row } from './rows';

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

interface ControllerState {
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

/** The route's query map, stable while its JSON text is. */
export function useRouteQuery(): { query: Record<string, string>; key: string } {
  const location = useLocationOptional();
  const key = JSON.stringify(location.query ?? {});
  const query = useMemo(() => JSON.parse(key) as Record<string, string>, [key]);
  return { query, key };
}

/**
 * One screen's state over a functional domain. Every request that can be
 * overtaken carries a sequence number: an older list answer never replaces a
 * newer one's rows, a slow `get` of a record the operator has since left is
 * dropped, and `execute` re-selects only when the selection did not change
 * while it ran.
 */
export function useFunctionalController(
  config: FunctionalConfig | null,
  service: FunctionalService | null,
): FunctionalController {
  const platform = useContext(PlatformContext);
  const { query: routeQuery } = useRouteQuery();
  const operatorId = useRuntimeConfig().identity?.operatorId ?? '';

  const [state, setState] = useState<ControllerState>(INITIAL_STATE);
  const stateRef = useRef(state);
  const update = useCallback((change: (current: ControllerState) => ControllerState) => {
    stateRef.current = change(stateRef.current);
    setState(stateRef.current);
  }, []);

  // Callbacks stay stable and read the latest inputs from here.
  const inputs = useRef({ config, service, routeQuery, platform, operatorId });
  inputs.current = { config, service, routeQuery, platform, operatorId };

  const loadSeq = useRef(0);
  const selectionSeq = useRef(0);
  // A record whose own GET failed waits here for the list's first answer.
  const pendingRecord = useRef<{ id: string; seq: number; status: RecordStatus } | null>(null);

  const setBusy = useCallback(
    (delta: 1 | -1) => update((s) => ({ ...s, busyCount: Math.max(0, s.busyCount + delta) })),
    [update],
  );

  // Another operator's rows and selection go at once; the provider reloads for the new one.
  const previousOperator = useRef(operatorId);
  useEffect(() => {
    if (previousOperator.current === operatorId) return;
    previousOperator.current = operatorId;
    loadSeq.current += 1;
    selectionSeq.current += 1;
    pendingRecord.current = null;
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
  }, [operatorId, update]);

  const showRecord = useCallback(
    (cfg: FunctionalConfig, row: Row) =>
      update((s) => ({
        ...s,
        selected: row,
        draft: buildDraftFromRow(cfg, row),
        draftChanged: false,
        mode: 'view',
        selection: s.selection && primaryKeyText(cfg, row) === s.selection.id ? { ...s.selection, status: 'ready' } : s.selection,
      })),
    [update],
  );

  /** Settles a record that waited for the rows: found in them, or the GET's failure stands. */
  const settlePendingRecord = useCallback(() => {
    const pending = pendingRecord.current;
    const cfg = inputs.current.config;
    if (!pending || !cfg || pending.seq !== selectionSeq.current) return;
    pendingRecord.current = null;
    const row = stateRef.current.rows.find((candidate) => primaryKeyText(cfg, candidate) === pending.id);
    if (row) showRecord(cfg, row);
    else update((s) => ({ ...s, selection: { id: pending.id, status: pending.status } }));
  }, [showRecord, update]);

  const load = useCallback(async () => {
    const { config: cfg, service: svc, routeQuery: query, platform: pf, operatorId: operator } = inputs.current;
    const list = svc?.list;
    if (!list) return;
    const seq = ++loadSeq.current;
    const isCurrent = () => seq === loadSeq.current;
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
      } else if (fromCache || stateRef.current.rows.length > 0) {
        console.warn('[functional-controller] revalidação falhou — mantendo lista do cache:', err);
        settle({ stale: true });
      } else {
        console.error('[functional-controller] load erro:', err);
        settle({ error: LOAD_ERROR_MESSAGE });
      }
    } finally {
      if (!fromCache) setBusy(-1);
    }
  }, [setBusy, update, settlePendingRecord]);

  const select = useCallback(
    async (id: string) => {
      const { config: cfg, service: svc } = inputs.current;
      if (!cfg) return;
      const seq = ++selectionSeq.current;
      pendingRecord.current = null;
      update((s) => ({ ...s, selection: { id, status: 'loading' } }));
      const row = stateRef.current.rows.find((candidate) => primaryKeyText(cfg, candidate) === id);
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
          if (seq !== selectionSeq.current) return;
          if (isRecord(answer)) {
            update((s) => ({ ...s, rows: s.rows.length === 0 ? [answer] : s.rows }));
            showRecord(cfg, answer);
            return;
          }
        } catch (err) {
          if (seq !== selectionSeq.current) return;
          console.error('[functional-controller] select GET fallback erro:', err);
          failure = recordStatusOf(err);
        }
      }
      // The list may hold the record (offline, a copy of it): wait for its first answer.
      pendingRecord.current = { id, seq, status: failure };
      if (stateRef.current.loaded || !svc?.list) settlePendingRecord();
    },
    [showRecord, update, settlePendingRecord],
  );

  const execute = useCallback(
    async (operationId: string, params?: FunctionalParams) => {
      const { config: cfg, service: svc, routeQuery: query } = inputs.current;
      const run = svc?.[operationId];
      if (!run) {
        const error = new Error(`Operação '${operationId}' não encontrada`);
        console.error('[functional-controller] execute erro:', error);
        throw error;
      }
      setBusy(1);
      update((s) => ({ ...s, error: null }));
      const selectedKey = cfg ? primaryKeyText(cfg, stateRef.current.selected) : null;
      const selectionAtStart = selectionSeq.current;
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
      const seq = ++loadSeq.current;
      try {
        if (list) {
          const answer = await list(query);
          if (seq === loadSeq.current) {
            const rows = asRows(answer);
            update((s) => ({ ...s, rows, stale: false, forbidden: false, loaded: true }));
            if (cfg && selectedKey !== null && selectionSeq.current === selectionAtStart) {
              const row = rows.find((candidate) => primaryKeyText(cfg, candidate) === selectedKey);
              update((s) => (row ? { ...s, selected: row, draft: buildDraftFromRow(cfg, row), draftChanged: false } : { ...s, selected: null }));
            }
          }
        }
      } catch (err) {
        console.warn(`[functional-controller] execute '${operationId}' OK, mas a lista não foi atualizada:`, err);
        if (seq === loadSeq.current) update((s) => ({ ...s, stale: true }));
      } finally {
        setBusy(-1);
      }
      return result;
    },
    [setBusy, update],
  );

  const setMode = useCallback((mode: string) => update((s) => ({ ...s, mode })), [update]);
  const setDraft = useCallback(
    (patch: Row) => update((s) => ({ ...s, draft: { ...(s.draft ?? {}), ...patch }, draftChanged: true })),
    [update],
  );
  // A selected record resets to itself: a record screen never turns into a blank form.
  const resetDraft = useCallback(() => {
    const cfg = inputs.current.config;
    if (cfg) update((s) => ({ ...s, draft: s.selected ? buildDraftFromRow(cfg, s.selected) : buildNewDraft(cfg), draftChanged: false }));
  }, [update]);
  const setSearch = useCallback((searchQuery: string) => update((s) => ({ ...s, searchQuery })), [update]);
  const selectMany = useCallback((selectedIds: string[]) => update((s) => ({ ...s, selectedIds })), [update]);

  const validateField = useCallback(
    (key: string, value: unknown) => validateFieldValue(inputs.current.config, key, value),
    [],
  );
  const validateFieldAsync = useCallback(
    (key: string, value: unknown) =>
      validateFieldValueAsync(inputs.current.config, key, value, {
        async callOperation(operationId, args) {
          const run = inputs.current.service?.[operationId];
          return run ? run(args) : null;
        },
      }),
    [],
  );
  const formatField = useCallback((key: string, value: unknown) => {
    const field = findField(inputs.current.config, key);
    return field ? getFieldType(field.type).formatForDisplay(value, field) : plainText(value);
  }, []);

  // Changes not yet sent hold an update restart (outside the quiet hours, when a form left open all night yields).
  const probeName = `formulario-${useId()}`;
  const unsent = useRef<string | null>(null);
  unsent.current = state.draftChanged ? `${config?.displayName ?? 'formulário'}: alterações não enviadas` : null;
  const activity = platform?.activity;
  useEffect(
    () => activity?.registerBusy(probeName, () => unsent.current, { yieldsToQuietHours: true }),
    [activity, probeName],
  );

  const filteredRows = useMemo(() => searchRows(config, state.rows, state.searchQuery), [config, state.rows, state.searchQuery]);

  return useMemo(
    () => ({
      rows: state.rows,
      filteredRows,
      searchQuery: state.searchQuery,
      selected: state.selected,
      selectedIds: state.selectedIds,
      draft: state.draft,
      draftChanged: state.draftChanged,
      mode: state.mode,
      busy: state.busyCount > 0,
      error: state.error,
      loaded: state.loaded,
      stale: state.stale,
      forbidden: state.forbidden,
      selection: state.selection,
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
    }),
    [state, filteredRows, load, setMode, setDraft, resetDraft, setSearch, select, selectMany, execute, validateField, validateFieldAsync, formatField],
  );
}
