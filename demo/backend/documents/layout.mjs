// The bakery till's frame: a dark top bar with the shop and the operator, the
// module menu on the left, the work area in the middle and a status footer.
// Screens swap the main region; the login screen hides the menu. The chrome
// (top bar, header, menu, status line) is drawn from schema nodes in chrome.mjs.
import { chromeScreens, footer, header, sidebar, topBar } from './chrome.mjs';

const feature = (featureId, label, variant = 'card', extra = {}) => ({
  component: 'feature-slot',
  variant,
  props: { featureId, label, ...extra },
});

const functional = (domain, label, mode) => ({
  component: mode === 'create' ? 'functional-form' : 'functional-context',
  variant: 'default',
  props: { domain, label, ...(mode ? { mode } : {}) },
});

const main = {
  visible: true,
  slots: [{ component: 'mfe-container', variant: 'default', props: { style: { display: 'grid', gap: 16 } } }],
  props: { contentStyle: { padding: 24 }, slotsStyle: { display: 'grid', gap: 16, alignContent: 'start' } },
};

const landscape = { structure: 'sidebar-left', topBar, header, sidebar, main, footer };
const portrait = { structure: 'top-nav-only', topBar, header, main, footer };

const screens = [
  {
    id: 'cadastro-base',
    path: '/cadastros',
    abstract: true,
    data: { heading: 'Cadastros' },
  },
  {
    id: 'login',
    path: '/login',
    title: 'Entrar — Padaria Pão Dourado',
    data: { heading: 'Entrar no caixa' },
    regions: {
      sidebar: { visible: false },
      header: { visible: false },
      main: { slots: [feature('login', 'Entrar no caixa', 'bare')] },
    },
  },
  {
    id: 'caixa',
    path: '/caixa',
    aliases: ['/', '/pdv'],
    title: 'Caixa — Padaria Pão Dourado',
    priority: 10,
    data: { heading: 'Caixa' },
    regions: {
      main: {
        slots: [
          {
            component: 'split',
            variant: 'two-column',
            props: { columns: ['minmax(0, 2fr)', 'minmax(280px, 1fr)'], gap: 16, alignItems: 'start' },
            children: [
              feature('caixa', 'Venda em andamento'),
              {
                component: 'stack',
                variant: 'vertical',
                props: { gap: 16 },
                children: [feature('promocoes', 'Promoções do dia'), feature('caixa-resumo', 'Resumo do caixa')],
              },
            ],
          },
        ],
      },
    },
  },
  {
    id: 'clientes',
    path: '/clientes',
    title: 'Clientes — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Clientes' },
    regions: { main: { slots: [functional('clientes', 'Clientes cadastrados')] } },
  },
  {
    id: 'produto-novo',
    path: '/produtos/novo',
    title: 'Novo produto — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Novo produto' },
    regions: { main: { slots: [functional('produtos', 'Cadastro de produto', 'create')] } },
  },
  {
    id: 'produto',
    path: '/produtos/:sku',
    title: 'Produto — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Produto' },
    regions: { main: { slots: [functional('produtos', 'Ficha do produto')] } },
  },
  {
    id: 'ajuda',
    path: '/ajuda/:topico**',
    title: 'Ajuda — Padaria Pão Dourado',
    data: { heading: 'Ajuda' },
    regions: { sidebar: { visible: false }, main: { slots: [feature('ajuda', 'Central de ajuda', 'default')] } },
  },
];

/** The sublayout definition of the bakery's till ("desktop"; the web storefront has its own). */
export function padariaLayout() {
  return {
    tenant: 'padaria-demo',
    tenantId: 'demo-tenant',
    displayName: 'Padaria Pão Dourado',
    channel: 'pdv',
    channelAliases: ['caixa'],
    products: ['pdv'],
    mfeIds: ['login', 'caixa', 'clientes', 'produtos', 'promocoes'],
    access: {
      mode: 'authenticated',
      loginPath: '/login',
      publicPaths: ['/login', '/ajuda'],
      postLoginPath: '/caixa',
    },
    featureInputs: { caixa: { moeda: 'BRL', impressora: 'termica-80mm' } },
    shells: {
      desktop: {
        id: 'padaria-caixa-desktop',
        landscape,
        portrait,
        capabilities: { cache: { use: 'cache-sqlite', load: { database: 'shell' } } },
      },
    },
    screens: { desktop: [...screens, ...chromeScreens] },
  };
}
