import { createElement, type CSSProperties, type ReactNode } from 'react';

import { UserBadge, type UserBadgeAction } from '../UserBadge';
import { isRecord, readString } from '../jsonHelpers';
import { resolveCollectionItems } from './collectionResolver';
import { resolveNodeList, resolveStyle, resolveText, resolveValue } from './expressions';
import { renderIcon } from './icons';
import { resolvePath } from './pathResolver';
import { registerSchemaNodeType, type SchemaNodeRenderContext } from './schemaNodeRegistry';

const labelOrChildren = (ctx: SchemaNodeRenderContext): ReactNode =>
  ctx.children.length > 0 ? ctx.renderNodes(ctx.children, `${ctx.key}-children`) : resolveText(ctx.node.label, ctx.context);

const targetOf = (ctx: SchemaNodeRenderContext, path: unknown) => resolvePath(resolveValue(path, ctx.context), ctx.slotProps.mfeList, ctx.slotProps.screens);

function renderSelector(ctx: SchemaNodeRenderContext): ReactNode {
  const { node, context, slotProps } = ctx;
  if (slotProps.layoutLocked && resolveValue(node.hiddenWhenLocked, context) === true) return null;
  const source = resolveText(node.source, context);
  const options =
    source === 'themes'
      ? slotProps.availableThemes.map((theme) => ({ label: theme, value: theme }))
      : source === 'sublayouts'
        ? slotProps.availableSublayouts.map((sublayout) => ({ label: sublayout, value: sublayout }))
        : resolveNodeList(resolveValue(node.options, context));
  const selected = source === 'themes' ? slotProps.currentTheme : source === 'sublayouts' ? slotProps.sublayout : (resolveText(node.value, context) ?? '');
  const action = resolveText(node.action, context);
  const label = resolveText(node.label, context);
  return (
    <div key={ctx.key} style={resolveStyle(node.wrapperStyle, context)}>
      {label ? <label style={resolveStyle(node.labelStyle, context)}>{label}</label> : null}
      <select
        style={ctx.style}
        value={selected}
        onChange={(event) => {
          if (action === 'set-theme') slotProps.onThemeChange(event.target.value);
          else if (action === 'set-sublayout') slotProps.onSublayoutChange(event.target.value);
        }}
      >
        {options.map((option, index) => {
          const value = String(option.value ?? option.label ?? index);
          return (
            <option key={`${value}-${index}`} value={value}>
              {String(option.label ?? value)}
            </option>
          );
        })}
      </select>
    </div>
  );
}

function renderDisclosure(ctx: SchemaNodeRenderContext): ReactNode {
  const { node, context } = ctx;
  const id = resolveText(node.id, context) ?? ctx.key;
  const open = ctx.isOpen(id, resolveValue(node.defaultOpen, context) === true);
  const trigger = resolveNodeList(resolveValue(node.trigger, context));
  const content = resolveNodeList(resolveValue(node.content, context));
  const panel = (
    <div style={resolveStyle(node.panelStyle, context)} data-disclosure-panel={id}>
      {ctx.renderNodes(content, `${ctx.key}-content`)}
    </div>
  );
  return (
    <div key={ctx.key} style={ctx.style} data-disclosure={id} data-open={open ? 'true' : 'false'}>
      <button type="button" aria-expanded={open} style={resolveStyle(node.triggerStyle, context)} onClick={() => ctx.setOpen(id, !open)}>
        {trigger.length > 0 ? ctx.renderNodes(trigger, `${ctx.key}-trigger`) : resolveText(node.label, context)}
      </button>
      {open ? resolveText(node.mode, context) === 'drawer' ? <div style={resolveStyle(node.overlayStyle, context)}>{panel}</div> : panel : null}
    </div>
  );
}

function renderUserMenu(ctx: SchemaNodeRenderContext): ReactNode {
  const items: UserBadgeAction[] = (Array.isArray(ctx.node.items) ? ctx.node.items : []).flatMap((item: unknown) =>
    isRecord(item) && typeof item.label === 'string' && typeof item.path === 'string' ? [{ label: item.label, path: item.path }] : [],
  );
  return <UserBadge key={ctx.key} items={items} />;
}

function renderCollection(ctx: SchemaNodeRenderContext): ReactNode {
  const { node, context } = ctx;
  const exact = resolveValue(node.exact, context) === true;
  const itemStyle = resolveStyle(node.itemStyle, context);
  const activeItemStyle = resolveStyle(node.activeItemStyle, context);
  const items = resolveCollectionItems(node, ctx.slotProps, context).map((item, index) => {
    const key = `${ctx.key}-item-${index}`;
    const children = resolveNodeList(resolveValue(item.children, context));
    const label = resolveText(item.label, context);
    const content =
      children.length > 0 ? (
        ctx.renderNodes(children, `${key}-children`)
      ) : (
        <>
          <span style={{ display: 'inline-flex', ...resolveStyle(item.iconStyle, context) }}>{renderIcon(resolveText(item.icon, context), resolveStyle(item.iconStyle, context))}</span>
          <span>{label}</span>
        </>
      );
    const style = { ...itemStyle, ...resolveStyle(item.style, context) } as CSSProperties;
    const activeStyle = { ...activeItemStyle, ...resolveStyle(item.activeStyle, context) } as CSSProperties;
    const path = item.type === 'category-header' ? undefined : targetOf(ctx, item.path);
    return ctx.renderLinkedContent(key, path, style, activeStyle, content, exact);
  });
  return createElement(ctx.tag, { key: ctx.key, style: ctx.style, ...ctx.htmlProps }, items);
}

const IMAGE_SOURCE = /^(\/(?!\/)|https:\/\/|data:image\/(png|gif|jpeg|webp);)/i;

function renderImage(ctx: SchemaNodeRenderContext): ReactNode {
  const { node, context } = ctx;
  const src = resolveText(node.src, context) ?? resolveText(node.asset, context);
  const image = src && IMAGE_SOURCE.test(src) ? <img src={src} alt={resolveText(node.alt, context) ?? ''} style={ctx.style} /> : null;
  const path = node.path === undefined ? undefined : targetOf(ctx, node.path);
  return ctx.renderLinkedContent(ctx.key, path, resolveStyle(node.wrapperStyle, context), resolveStyle(node.activeStyle, context), image, resolveValue(node.exact, context) === true);
}

function renderLink(ctx: SchemaNodeRenderContext): ReactNode {
  const path = targetOf(ctx, ctx.node.path);
  if (path === undefined) {
    throw new Error(
      `[SchemaSlot] nó 'link' sem 'path' resolvível (node=${JSON.stringify(ctx.node).slice(0, 160)}). O contrato do plugin é { type: 'link', path: '/rota' } — confira a chave no layout JSON.`,
    );
  }
  const activeStyle = resolveStyle(ctx.node.activeStyle, ctx.context);
  return ctx.renderLinkedContent(ctx.key, path, ctx.style, activeStyle, labelOrChildren(ctx), resolveValue(ctx.node.exact, ctx.context) === true);
}

const INPUT_TYPES = new Set(['text', 'search', 'number', 'email', 'tel', 'date', 'time', 'password', 'checkbox', 'radio', 'range', 'color']);

// Registered once at load, in this order; a second load of a type fails fast.
const NODE_TYPES: Array<[string, (ctx: SchemaNodeRenderContext) => ReactNode]> = [
  ['selector', renderSelector],
  ['disclosure', renderDisclosure],
  ['user-menu', renderUserMenu],
  ['collection', renderCollection],
  ['text', (ctx) => createElement(ctx.tag, { key: ctx.key, style: ctx.style, ...ctx.htmlProps }, resolveText(ctx.node.text, ctx.context))],
  ['icon', (ctx) => <span key={ctx.key} style={{ display: 'inline-flex', ...ctx.style }} {...ctx.htmlProps}>{renderIcon(resolveText(ctx.node.name, ctx.context), ctx.style)}</span>],
  ['image', renderImage],
  ['link', renderLink],
  ['button', (ctx) => <button key={ctx.key} type="button" style={ctx.style} {...ctx.htmlProps}>{labelOrChildren(ctx)}</button>],
  [
    'input',
    (ctx) => {
      const inputType = readString(resolveText(ctx.node.inputType, ctx.context))?.toLowerCase() ?? 'text';
      const value = resolveValue(ctx.node.value, ctx.context);
      return (
        <input
          key={ctx.key}
          {...ctx.htmlProps}
          type={INPUT_TYPES.has(inputType) ? inputType : 'text'}
          defaultValue={typeof value === 'string' || typeof value === 'number' ? value : undefined}
          placeholder={resolveText(ctx.node.placeholder, ctx.context)}
          style={ctx.style}
        />
      );
    },
  ],
  ['divider', (ctx) => createElement(ctx.tag, { key: ctx.key, style: ctx.style, ...ctx.htmlProps })],
  ['spacer', (ctx) => <div key={ctx.key} style={ctx.style} {...ctx.htmlProps} />],
];

for (const [type, render] of NODE_TYPES) registerSchemaNodeType({ type, render });
