import { PlatformContext, useLocationOptional, useRuntimeConfig } from '@mfe/interface';
import { useContext, useEffect, useId, useLayoutEffect, useMemo, useState, useSyncExternalStore } from 'react';
import type { FunctionalConfig } from '../config/functionalConfig';
import type { FunctionalService } from '../service/buildFunctionalService';
import { createFunctionalControllerCore, type FunctionalController } from './functionalControllerCore';
import { searchRows } from './rows';

/** The route's query map, stable while its JSON text is. */
export function useRouteQuery(): { query: Record<string, string>; key: string } {
  const location = useLocationOptional();
  const key = JSON.stringify(location.query ?? {});
  const query = useMemo(() => JSON.parse(key) as Record<string, string>, [key]);
  return { query, key };
}

/** One screen's functional controller (see `createFunctionalControllerCore`) over the page's inputs. */
export function useFunctionalController(config: FunctionalConfig | null, service: FunctionalService | null): FunctionalController {
  const platform = useContext(PlatformContext);
  const { query: routeQuery } = useRouteQuery();
  const operatorId = useRuntimeConfig().identity?.operatorId ?? '';
  const [core] = useState(() => createFunctionalControllerCore({ config, service, routeQuery, platform, operatorId }));
  // Before the effects of the same commit, which may load with the new inputs.
  useLayoutEffect(() => core.setInputs({ config, service, routeQuery, platform, operatorId }), [core, config, service, routeQuery, platform, operatorId]);
  const state = useSyncExternalStore(core.subscribe, core.getSnapshot);
  // Changes not yet sent hold an update restart (outside the quiet hours, when a form left open all night yields).
  const probeName = `formulario-${useId()}`;
  const activity = platform?.activity;
  const displayName = config?.displayName ?? 'formulário';
  useEffect(
    () =>
      activity?.registerBusy(probeName, () => (core.getSnapshot().draftChanged ? `${displayName}: alterações não enviadas` : null), {
        yieldsToQuietHours: true,
      }),
    [activity, probeName, core, displayName],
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
      load: core.load,
      setMode: core.setMode,
      setDraft: core.setDraft,
      resetDraft: core.resetDraft,
      setSearch: core.setSearch,
      select: core.select,
      selectMany: core.selectMany,
      execute: core.execute,
      validateField: core.validateField,
      validateFieldAsync: core.validateFieldAsync,
      formatField: core.formatField,
    }),
    [state, filteredRows, core],
  );
}
