import { describe, expect, it } from 'vitest';
import { normalizeAccessPath, validateSublayoutDefinition } from './validateSublayoutDefinition';

const LABEL = 'loja/pdv';
const variant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
const branch = { id: 'desktop', portrait: variant, landscape: variant };

function definition(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return { mfeIds: ['catalog'], shells: { desktop: branch }, ...overrides };
}

describe('validateSublayoutDefinition rejects', () => {
  it.each<[string, unknown, string]>([
    ['a non-object', ['x'], 'Layout invalido (nao e objeto) para "loja/pdv".'],
    ['missing mfeIds', definition({ mfeIds: undefined }), 'Layout invalido: esperado "mfeIds" (array nao vazio) para "loja/pdv".'],
    ['empty mfeIds', definition({ mfeIds: [] }), 'Layout invalido: esperado "mfeIds" (array nao vazio) para "loja/pdv".'],
    ['shells not an object', definition({ shells: [branch] }), 'Layout invalido: esperado objeto "shells" para "loja/pdv".'],
    ['empty shells', definition({ shells: {} }), 'Layout invalido: "shells" vazio para "loja/pdv".'],
    [
      'a branch without landscape',
      definition({ shells: { desktop: branch, mobile: { id: 'm', portrait: variant } } }),
      'Layout invalido: shells["mobile"] sem portrait/landscape para "loja/pdv".',
    ],
    ['access not an object', definition({ access: 'public' }), 'Layout invalido: "access" deve ser objeto em "loja/pdv".'],
    [
      'an unknown access mode',
      definition({ access: { mode: 'private' } }),
      'Layout invalido: access.mode deve ser "public" ou "authenticated" em "loja/pdv".',
    ],
    [
      'a blank loginPath',
      definition({ access: { mode: 'authenticated', loginPath: '  ' } }),
      'Layout invalido: access.loginPath invalido em "loja/pdv".',
    ],
    [
      'a postLoginPath that is not text',
      definition({ access: { mode: 'authenticated', postLoginPath: 3 } }),
      'Layout invalido: access.postLoginPath invalido em "loja/pdv".',
    ],
    [
      'publicPaths not a list',
      definition({ access: { mode: 'authenticated', publicPaths: '/a' } }),
      'Layout invalido: access.publicPaths deve ser array em "loja/pdv".',
    ],
    [
      'a blank public path',
      definition({ access: { mode: 'authenticated', publicPaths: ['/a', ''] } }),
      'Layout invalido: access.publicPaths[1] invalido em "loja/pdv".',
    ],
    ['featureInputs as a list', definition({ featureInputs: [] }), 'Layout invalido: "featureInputs" deve ser objeto em "loja/pdv".'],
    [
      'a blank featureInputs key',
      definition({ featureInputs: { ' ': {} } }),
      'Layout invalido: featureInputs deve usar chaves nao vazias em "loja/pdv".',
    ],
    [
      'a featureInputs value that is not an object',
      definition({ featureInputs: { checkout: [1] } }),
      'Layout invalido: featureInputs.checkout deve ser objeto em "loja/pdv".',
    ],
    ['a tenant that is not text', definition({ tenant: 7 }), 'Layout invalido: "tenant" deve ser string em "loja/pdv".'],
    [
      'a blank host name',
      definition({ hostnames: ['loja.test', ' '] }),
      'Layout invalido: "hostnames" deve ser array de strings não-vazias em "loja/pdv".',
    ],
  ])('%s', (_name, raw, message) => {
    expect(() => validateSublayoutDefinition(raw, LABEL)).toThrow(message);
  });

  it('checks in order: the first fault found is reported', () => {
    expect(() => validateSublayoutDefinition({ mfeIds: [], shells: {}, tenant: 1 }, LABEL)).toThrow(/"mfeIds"/);
  });
});

describe('validateSublayoutDefinition accepts', () => {
  it('passes every member through and rewrites access into its normalised form', () => {
    const raw = definition({
      channel: 'balcao',
      seo: { sitemapSources: [{ service: 'catalog', path: '/sitemap' }] },
      featureInputs: { checkout: { step: 1 } },
      access: { mode: 'authenticated', loginPath: 'entrar/', publicPaths: [' /ajuda/ ', '/'], extra: true },
    });
    const result = validateSublayoutDefinition(raw, LABEL);
    expect(result).toEqual({
      ...raw,
      access: { mode: 'authenticated', loginPath: '/entrar', publicPaths: ['/ajuda', '/'] },
    });
    expect((raw.access as Record<string, unknown>).loginPath).toBe('entrar/');
  });

  it('leaves access absent when the document has none', () => {
    expect(validateSublayoutDefinition(definition(), LABEL)).not.toHaveProperty('access');
  });
});

describe('normalizeAccessPath', () => {
  it.each([
    ['entrar/', '/entrar'],
    ['  /login  ', '/login'],
    ['', '/'],
    ['/', '/'],
    [' / ', '/'],
    ['a/b//', '/a/b/'],
  ])('%j → %j', (input, expected) => {
    expect(normalizeAccessPath(input)).toBe(expected);
  });
});
