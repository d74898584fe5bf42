import { createRegistry } from '@mfe/interface';
import type { CSSProperties, ReactNode } from 'react';

import type { WebSlotProps } from '../types';
import type { ResolverContext, SchemaNode } from './expressions';

export interface SchemaNodeRenderContext {
  node: SchemaNode;
  key: string;
  slotProps: WebSlotProps;
  context: ResolverContext;
  tag: string;
  style: CSSProperties | undefined;
  htmlProps: Record<string, unknown>;
  children: SchemaNode[];
  renderNodes: (nodes: readonly SchemaNode[], keyPrefix: string) => ReactNode;
  renderLinkedContent: (
    key: string,
    path: string | undefined,
    style: CSSProperties | undefined,
    activeStyle: CSSProperties | undefined,
    content: ReactNode,
    exact?: boolean,
  ) => ReactNode;
  isOpen: (id: string, defaultOpen: boolean) => boolean;
  setOpen: (id: string, open: boolean) => void;
}

export interface SchemaNodeTypeDefinition {
  type: string;
  render: (context: SchemaNodeRenderContext) => ReactNode;
}

// Module-level: node types are registered once at load; two plugins for one
// type are a packaging error that must surface at once.
const nodeTypes = createRegistry<SchemaNodeTypeDefinition>({
  duplicate: (type) => `[SchemaSlot] node type '${type}' já registrado — colisão de plugin é fail-fast.`,
});

export function registerSchemaNodeType(definition: SchemaNodeTypeDefinition): void {
  nodeTypes.register(definition.type, definition);
}

export function getSchemaNodeType(type: string): SchemaNodeTypeDefinition | undefined {
  return nodeTypes.get(type);
}
