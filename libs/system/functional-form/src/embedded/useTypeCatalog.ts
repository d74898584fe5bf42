import { useDefinition, type FunctionalFieldDefinition } from '@mfe/functional-runtime';
import { useRuntimeConfig } from '@mfe/interface';
import { useEffect, useState } from 'react';
import { useFlowCatalogLoader, type FlowCatalogEntry, type FlowCatalogLoader } from '../FlowCatalogProvider';
import { isRecord } from '../inputs/values';

function entriesOf(value: unknown): FlowCatalogEntry[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).flatMap((entry) =>
    typeof entry.typeCode === 'string' && entry.typeCode !== ''
      ? [
          {
            typeCode: entry.typeCode,
            label: typeof entry.label === 'string' ? entry.label : entry.typeCode,
            ...(typeof entry.validator === 'string' ? { validator: entry.validator } : {}),
            ...(Array.isArray(entry.appliesTo) ? { appliesTo: entry.appliesTo as FlowCatalogEntry['appliesTo'] } : {}),
          },
        ]
      : [],
  );
}

/** The type codes an embedded array offers: a live catalog ("$flow:segment"), a static definition, or none. */
export function useTypeCatalog(field: FunctionalFieldDefinition): FlowCatalogEntry[] {
  const ref = typeof field.definitionRef === 'string' ? field.definitionRef : '';
  const flowMatch = ref.startsWith('$flow:') ? ref.slice('$flow:'.length).trim() : null;
  const loader = useFlowCatalogLoader();
  if (flowMatch !== null && !loader) {
    throw new Error(
      `[functional-form] embedded-array field '${field.key}' declarou definitionRef "$flow:${flowMatch}" mas nenhum FlowCatalogProvider foi montado pelo MFE do domínio. Envolva o renderer com <FlowCatalogProvider loader={...}> ou troque para um definitionRef estático.`,
    );
  }
  const base = useRuntimeConfig().env?.['config-manager-url'] ?? '';
  const staticUrl = flowMatch === null && ref && base ? `${base}/api/definitions/${ref}` : '';
  const { definition } = useDefinition<unknown>(staticUrl);
  const live = useLiveCatalog(flowMatch, loader);
  if (flowMatch !== null) return live;
  return entriesOf(definition);
}

function useLiveCatalog(segment: string | null, loader: FlowCatalogLoader | null): FlowCatalogEntry[] {
  const [state, setState] = useState<{ segment: string | null; loader: FlowCatalogLoader | null; entries: FlowCatalogEntry[] }>({
    segment: null,
    loader: null,
    entries: [],
  });
  useEffect(() => {
    if (segment === null || !loader) return undefined;
    let current = true;
    Promise.resolve()
      .then(() => loader(segment))
      .then(
        (entries) => {
          if (current) setState({ segment, loader, entries: entriesOf(entries) });
        },
        (err: unknown) => console.error('[functional-form] flow catalog erro:', segment, err),
      );
    return () => {
      current = false;
    };
  }, [segment, loader]);
  return state.segment === segment && state.loader === loader ? state.entries : [];
}
