import { FunctionalDataProvider, useFunctionalDataOptional } from '@mfe/functional-runtime';
import { useLocationOptional } from '@mfe/interface';
import { useEffect } from 'react';

import { readString } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { MissingModule } from './MissingModule';
import { renderSlotConfigs } from './slotRenderer';
import { useSlotConfig } from './useSlotConfig';

/**
 * Opens the functional data of a registry entry of kind "functional" around
 * the child slots. With `selectParam`, the record named by that route
 * parameter is selected (a record's own screen, "/clientes/:id").
 *
 * Each screen opens its own context, as a page would: the record of
 * "/clientes/:id" must not linger in the draft of "/clientes/novo" when the
 * two screens share the same slot shape.
 */
export function FunctionalContextSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const featureId = readString(config.featureId);
  if (!featureId) return null;
  const entry = props.mfeList.find((candidate) => candidate.id === featureId);
  if (!entry) return <MissingModule featureId={featureId} />;
  if (entry.kind !== 'functional') return null;
  const selectParam = readString(config.selectParam);
  const screenId = props.matchedScreen?.screen.id ?? '';
  return (
    <FunctionalDataProvider key={`${featureId}:${screenId}`} configUrl={entry.remoteUrl}>
      {selectParam && <RouteSelection param={selectParam} screenParams={props.matchedScreen?.params} />}
      {renderSlotConfigs(props, props.slot?.children, 'functional-ctx')}
    </FunctionalDataProvider>
  );
}

/** The screen's own parameters come from its pattern; the router only knows the shell's catch-all route. */
function RouteSelection({ param, screenParams }: { param: string; screenParams: Record<string, string> | undefined }) {
  const data = useFunctionalDataOptional();
  const routed = useLocationOptional().params?.[param];
  const id = screenParams?.[param] ?? routed;
  const ready = data?.ready ?? false;
  const select = data?.controller.select;
  useEffect(() => {
    if (ready && id && select) void select(id);
  }, [ready, id, select]);
  return null;
}
