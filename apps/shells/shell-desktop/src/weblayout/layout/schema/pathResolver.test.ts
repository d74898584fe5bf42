import type { ScreenDefinition } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import type { MfeEntry } from '@mfe/mfe-loader';
import { classifyLinkTarget, resolvePath } from './pathResolver';

const mfeList: MfeEntry[] = [
  { id: 'caixa', label: 'Caixa', remoteUrl: '/x.js', remoteName: 'pdv_caixa' },
  { id: 'clientes', label: 'Clientes', remoteUrl: '/c' },
  { id: 'solto', label: 'Solto', remoteUrl: '/s.js' },
];
const screens: ScreenDefinition[] = [
  { id: 'home', path: '/' },
  {
    id: 'venda',
    path: '/caixa',
    regions: { main: { slots: [{ component: 'split', variant: 'x', children: [{ component: 'feature-slot', variant: 'card', props: { featureId: ' caixa ' } }] }] } },
  },
  { id: 'clientes', path: '/clientes', regions: { main: { slots: [{ component: 'functional-context', variant: 'default', props: { featureId: 'clientes' } }] } } },
];

describe('resolvePath', () => {
  test.each<[unknown, string | undefined]>([
    ['/livre', '/livre'],
    [{ type: 'home' }, '/'],
    [{ value: '/rota' }, '/rota'],
    [{ type: 'external', value: 'https://x.example' }, 'https://x.example'],
    [{ type: 'screen', value: 'clientes' }, '/clientes'],
    [{ type: 'screen', id: '#topo' }, '#topo'],
    [{ type: 'screen', value: 'nenhuma', fallback: '/f' }, '/f'],
    // Found at depth inside a split's children, by id, label or remote name.
    [{ type: 'mfe', id: 'caixa' }, '/caixa'],
    [{ type: 'mfe', value: 'pdv_caixa' }, '/caixa'],
    [{ type: 'mfe', value: 'Clientes' }, '/clientes'],
    [{ type: 'mfe', id: 'solto', fallback: '/sem-tela' }, '/sem-tela'],
    [{ type: 'mfe', id: 'desconhecido' }, undefined],
    [{ type: 'outro', fallback: '/f' }, '/f'],
    [42, undefined],
    [undefined, undefined],
  ])('%j → %s', (path, expected) => {
    expect(resolvePath(path, mfeList, screens)).toBe(expected);
  });
});

describe('classifyLinkTarget', () => {
  test.each([
    ['https://ajuda.example/caixa', 'external'],
    ['HTTPS://ajuda.example/caixa', 'external'],
    ['#secao', 'anchor'],
    ['/produtos?aba=1', 'in-app'],
    ['//evil.example/x', 'none'],
    ['/\\evil.example', 'none'],
    ['javascript:alert(1)', 'none'],
    ['JavaScript:alert(1)', 'none'],
    ['data:text/html,<b>x</b>', 'none'],
    ['produtos', 'none'],
  ])('%s is %s', (target, kind) => {
    expect(classifyLinkTarget(target).kind).toBe(kind);
  });
});
