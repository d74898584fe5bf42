import { createElement, type CSSProperties, type ReactNode } from 'react';
import { NavLink } from 'react-router-dom';

import type { WebSlotProps } from '../types';
import { resolveHtmlProps, resolveNodeList, resolveStyle, resolveText, resolveValue, type ResolverContext, type SchemaNode } from './expressions';
import { classifyLinkTarget } from './pathResolver';
import { safeAttributes, safeTag } from './safeMarkup';
import { getSchemaNodeType, type SchemaNodeRenderContext } from './schemaNodeRegistry';

export interface SchemaRenderEnvironment {
  slotProps: WebSlotProps;
  context: ResolverContext;
  isOpen: (id: string, defaultOpen: boolean) => boolean;
  setOpen: (id: string, open: boolean) => void;
}

/**
 * A link that never takes the window away from the shell: external https
 * pages open outside it (a new browsing context the host hands to the
 * system browser or refuses), in-window paths pass the access gate's path
 * check, and anything else is drawn as plain text.
 */
function renderLinkedContent(
  key: string,
  path: string | undefined,
  style: CSSProperties | undefined,
  activeStyle: CSSProperties | undefined,
  content: ReactNode,
  exact = false,
): ReactNode {
  const target = classifyLinkTarget(path);
  switch (target.kind) {
    case 'external':
      return (
        <a key={key} href={target.href} target="_blank" rel="noopener noreferrer" style={style} data-link="external">
          {content}
        </a>
      );
    case 'anchor':
      return (
        <a key={key} href={target.href} style={style}>
          {content}
        </a>
      );
    case 'in-app':
      return (
        <NavLink key={key} to={target.path} end={exact} style={({ isActive }) => (isActive ? { ...style, ...activeStyle } : style)}>
          {content}
        </NavLink>
      );
    default:
      return (
        <span key={key} style={style}>
          {content}
        </span>
      );
  }
}

function renderNode(node: SchemaNode, key: string, env: SchemaRenderEnvironment): ReactNode {
  const { context } = env;
  if (resolveValue(node.hidden, context) === true) return null;
  const type = resolveText(node.type, context) ?? 'box';
  const tag = safeTag(resolveText(node.as, context) ?? node.as);
  const style = resolveStyle(node.style, context);
  const htmlProps = safeAttributes(resolveHtmlProps(node.attrs, context));
  const children = resolveNodeList(node.children);
  const renderNodes = (nodes: readonly SchemaNode[], prefix: string) => nodes.map((child, index) => renderNode(child, `${prefix}-${index}`, env));

  const plugin = getSchemaNodeType(type);
  if (plugin) {
    const renderContext: SchemaNodeRenderContext = {
      node,
      key,
      slotProps: env.slotProps,
      context,
      tag,
      style,
      htmlProps,
      children,
      renderNodes,
      renderLinkedContent,
      isOpen: env.isOpen,
      setOpen: env.setOpen,
    };
    return <NodeKey key={key}>{plugin.render(renderContext)}</NodeKey>;
  }
  const content = children.length > 0 ? renderNodes(children, `${key}-children`) : resolveText(node.text, context);
  return createElement(tag, { key, style, ...htmlProps }, content);
}

// Carries the node's key for plugins that return a fragment or a list.
function NodeKey({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

/** The nodes drawn in order with keys "<prefix>-<index>". */
export function renderSchemaNodes(nodes: readonly SchemaNode[], prefix: string, env: SchemaRenderEnvironment): ReactNode {
  return nodes.map((node, index) => renderNode(node, `${prefix}-${index}`, env));
}
