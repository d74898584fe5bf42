import { useCallback, useState } from 'react';

import '../schema/schemaNodeTypes';
import { asRecord } from '../jsonHelpers';
import { resolveNodeList, resolveValue, useResolverContext } from '../schema/expressions';
import { renderSchemaNodes } from '../schema/renderSchemaNodes';
import type { WebSlotProps } from '../types';

/** Draws the declarative node tree of the slot's `nodes`; the fallback of every unregistered slot. */
export function SchemaSlot(props: WebSlotProps) {
  const context = useResolverContext(props);
  const [openFlags, setOpenFlags] = useState<Record<string, boolean>>({});
  const isOpen = useCallback((id: string, defaultOpen: boolean) => (Object.hasOwn(openFlags, id) ? openFlags[id]! : defaultOpen), [openFlags]);
  const setOpen = useCallback((id: string, open: boolean) => setOpenFlags((flags) => ({ ...flags, [id]: open })), []);

  const nodes = resolveNodeList(resolveValue(asRecord(props.config).nodes, context));
  if (nodes.length === 0) return null;
  return <>{renderSchemaNodes(nodes, 'slot', { slotProps: props, context, isOpen, setOpen })}</>;
}
