// The configuration service's documents: the theme's design tokens and the
// sublayout definitions. Tests replace a document or make a route fail.
import { PADARIA_TOKENS } from '../documents/designTokens.mjs';
import { padariaLayout } from '../documents/layout.mjs';

const prefix = '/__service/config-manager';

/** @param {import('../server.mjs').DemoBackend} backend */
export function configService(backend) {
  const failures = { tokens: null, layout: null };
  let layoutOverride = null;

  const failure = (which) => (failures[which] === null ? undefined : [failures[which], { message: `falha simulada (${which})` }]);

  function tokens(_request, { themeId }) {
    const failed = failure('tokens');
    if (failed) return failed;
    if (themeId !== backend.tenant.themeId) return [404, { message: `tema desconhecido: ${themeId}` }];
    return [200, PADARIA_TOKENS];
  }

  function layout(_request, { themeId, layoutId }) {
    const failed = failure('layout');
    if (failed) return failed;
    if (themeId !== backend.tenant.themeId || layoutId !== backend.tenant.layoutId) {
      return [404, { message: `layout desconhecido: ${themeId}/${layoutId}` }];
    }
    return [200, layoutOverride ?? padariaLayout()];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['GET', `${prefix}/api/design-tokens`, () => [200, { themes: [backend.tenant.themeId] }]],
      ['GET', `${prefix}/api/design-tokens/:themeId`, tokens],
      ['GET', `${prefix}/api/layouts/:themeId`, () => [200, { sublayouts: [backend.tenant.layoutId] }]],
      ['GET', `${prefix}/api/layouts/:themeId/:layoutId`, layout],
    ],
    /**
     * Answers the design tokens ("tokens") or the layout ("layout") with `status` until called with null.
     * @param {'tokens' | 'layout'} which
     * @param {number | null} status
     */
    fail(which, status) {
      failures[which] = status;
    },
    /**
     * Serves `definition` as the tenant's layout (null: the bakery's own).
     * @param {unknown} definition
     */
    setLayout(definition) {
      layoutOverride = definition;
    },
    /** The bakery's layout document, for tests that serve a variation of it. */
    defaultLayout: padariaLayout,
  };
}
