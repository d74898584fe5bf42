import { fireEvent } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { registerSchemaNodeType } from '../schema/schemaNodeRegistry';
import { renderInShell, slotProps } from '../schema/testSlotProps';
import { SchemaSlot } from './SchemaSlot';

function draw(nodes: unknown[], url = '/', extra = {}) {
  return renderInShell(<SchemaSlot {...slotProps(extra)} config={{ nodes }} />, { url });
}

afterEach(() => vi.restoreAllMocks());

describe('SchemaSlot', () => {
  test('a node without a type is drawn from as, attrs and text; hidden follows an expression', () => {
    const { container } = draw([
      { as: 'section', attrs: { 'aria-label': 'x' }, text: 'Olá' },
      { type: 'text', text: 'escondido', hidden: '$shell.layoutLocked' },
      { type: 'icon', name: 'nome-desconhecido', style: { width: 20 } },
    ]);
    const section = container.querySelector('section')!;
    expect(section.getAttribute('aria-label')).toBe('x');
    expect(section.textContent).toBe('Olá');
    expect(container.textContent).not.toContain('escondido');
    const svg = container.querySelector('svg')!;
    expect([svg.getAttribute('width'), svg.getAttribute('height'), svg.querySelector('circle')?.getAttribute('r')]).toEqual(['20', '20', '9']);
  });

  test('a document cannot inject script, handlers or markup', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { container } = draw([
      { as: 'script', text: 'window.__marcador = 1' },
      { type: 'text', as: 'IFRAME', attrs: { src: 'https://evil.example' }, text: 'moldura' },
      { as: 'img', attrs: { src: 'javascript:alert(1)', onerror: 'window.__marcador = 2', OnClick: 'x' } },
      { as: 'div', attrs: { dangerouslySetInnerHTML: { __html: '<b id="injetado">x</b>' }, onclick: 'window.__marcador = 3' }, text: 'ok' },
      { type: 'link', path: 'javascript:alert(1)', label: 'não é link' },
      { type: 'link', path: '//evil.example/x', label: 'nem este' },
    ]);
    expect(container.querySelector('script, iframe, #injetado, a')).toBeNull();
    const attributes = [...container.querySelectorAll('*')].flatMap((el) => [...el.attributes].map((attr) => `${attr.name}=${attr.value}`));
    expect(attributes.filter((attr) => /^on|src=javascript/i.test(attr))).toEqual([]);
    expect(container.textContent).toContain('moldura');
    expect(container.textContent).toContain('não é link');
  });

  test('links: external in a new context, anchors in place, in-app paths active by prefix unless exact', () => {
    const link = (path: unknown, label: string, exact = false) => ({ type: 'link', path, label, exact, activeStyle: { fontWeight: 700 } });
    const { getByText } = draw(
      [link('HTTPS://ajuda.example', 'ajuda'), link('#topo', 'topo'), link('/produtos', 'prefixo'), link('/produtos', 'exato', true), link({ type: 'home' }, 'início', true)],
      '/produtos/123',
    );
    const external = getByText('ajuda') as HTMLAnchorElement;
    expect([external.getAttribute('target'), external.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer']);
    expect(getByText('topo').getAttribute('href')).toBe('#topo');
    expect(getByText('prefixo').style.fontWeight).toBe('700');
    expect(getByText('exato').style.fontWeight).toBe('');
    expect(getByText('início').style.fontWeight).toBe('');
  });

  test('a link without a resolvable path fails with the contract message', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => draw([{ type: 'link', path: { type: 'screen', value: 'nenhuma' } }])).toThrow(
      `[SchemaSlot] nó 'link' sem 'path' resolvível (node={"type":"link","path":{"type":"screen","value":"nenhuma"}}). O contrato do plugin é { type: 'link', path: '/rota' } — confira a chave no layout JSON.`,
    );
  });

  test('a disclosure opens and closes from its trigger, starting from defaultOpen', () => {
    const { container, getByRole } = draw([{ type: 'disclosure', id: 'g', label: 'Grupo', defaultOpen: true, content: [{ type: 'text', text: 'conteúdo' }] }]);
    expect(container.textContent).toContain('conteúdo');
    fireEvent.click(getByRole('button', { name: 'Grupo' }));
    expect(container.textContent).not.toContain('conteúdo');
    fireEvent.click(getByRole('button', { name: 'Grupo' }));
    expect(container.textContent).toContain('conteúdo');
  });

  test('a second plugin for a registered type fails fast', () => {
    expect(() => registerSchemaNodeType({ type: 'link', render: () => null })).toThrow(
      "[SchemaSlot] node type 'link' já registrado — colisão de plugin é fail-fast.",
    );
  });
});
