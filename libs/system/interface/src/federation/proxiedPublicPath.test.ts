import { expect, test } from 'vitest';

import { proxiedPublicPath } from './proxiedPublicPath';

const enc = encodeURIComponent;

test.each([
  [`mfeproxy://proxy/${enc('https://mfe.localhost:8443/mfe/caixa/remoteEntry.js')}`, `mfeproxy://proxy/${enc('https://mfe.localhost:8443/mfe/caixa/')}`],
  // Any authority, repeated slashes and a query of the proxied URL itself.
  [`mfeproxy://other///${enc('https://cdn.localhost/a/b/remoteEntry.js?v=2')}?x=1`, `mfeproxy://proxy/${enc('https://cdn.localhost/a/b/')}`],
  ['MFEPROXY://proxy/https://cdn.localhost/raw/remoteEntry.js', `mfeproxy://proxy/${enc('https://cdn.localhost/raw/')}`],
  ['https://cdn.localhost/a/remoteEntry.js', null],
  ['mfeproxy://proxy/%E0%A4%A', null],
  [`mfeproxy://proxy/${enc('file:///etc/remoteEntry.js')}`, null],
  ['', null],
])('%s → %s', (src, publicPath) => {
  expect(proxiedPublicPath(src)).toBe(publicPath);
});

test('a chunk URL built from the public path decodes to the chunk beside the entry', () => {
  const publicPath = proxiedPublicPath(`mfeproxy://proxy/${enc('https://mfe.localhost/mfe/caixa/remoteEntry.js')}`)!;
  const chunk = `${publicPath}product-grid.1a2b3c4d.js`;
  expect(decodeURIComponent(chunk.slice('mfeproxy://proxy/'.length))).toBe('https://mfe.localhost/mfe/caixa/product-grid.1a2b3c4d.js');
});
