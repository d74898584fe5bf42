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
const nodeTypes = new Map<string, SchemaNodeTypeDefinition>();

export function registerSchemaNodeType(definition: SchemaNodeTypeDefinition): void {
  if (nodeTypes.has(definition.type)) {
    throw new Error(`[SchemaSlot] node type '${definition.type}' já registrado — colisão de plugin é fail-fast.`);
  }
  nodeTypes.set(definition.type, definition);
}

export function getSchemaNodeType(type: string): SchemaNodeTypeDefinition | undefined {
  return nodeTypes.get(type);
}
