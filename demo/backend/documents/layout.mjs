// The bakery till's frame: a dark top bar with the shop and the operator, the
// module menu on the left, the work area in the middle and a status footer.
// Screens swap the main region; the login screen hides the menu. The chrome
// (top bar, header, menu, status line) is drawn from schema nodes in chrome.mjs.
import { CUSTOMER_SCREENS } from './customerScreens.mjs';
import { PRODUCT_SCREENS } from './productScreens.mjs';
import { chromeScreens, footer, header, sidebar, topBar } from './chrome.mjs';

/**
 * @param {string} featureId
 * @param {string} label
 * @param {string} [variant]
 * @param {Record<string, unknown>} [extra]
 */
const feature = (featureId, label, variant = 'card', extra = {}) => ({
  component: 'feature-slot',
  variant,
  props: { featureId, label, ...extra },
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
            component: 'stack',
            variant: 'vertical',
            props: { gap: 16 },
            children: [
              // Registered by the promotion library before the screen is first drawn.
              { component: 'promo-banner', variant: 'default', props: { title: 'Promoção do dia', text: 'Café coado + pão de queijo por R$ 7,90 até as 10h' } },
              feature('caixa', 'Venda em andamento', 'default'),
            ],
          },
        ],
      },
    },
  },
  {
    // The menu's "Fechamento do dia" (for "pdv.gerencia"): the till module drawing its day report.
    id: 'relatorio-dia',
    path: '/relatorios/dia',
    title: 'Fechamento do dia — Padaria Pão Dourado',
    data: { heading: 'Fechamento do dia' },
    regions: { main: { slots: [feature('caixa', 'Fechamento do dia', 'default', { featureProps: { view: 'fechamento' } })] } },
  },
  ...CUSTOMER_SCREENS,
  ...PRODUCT_SCREENS,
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
    mfeIds: ['login', 'caixa', 'clientes', 'produtos', 'ajuda', 'promocoes'],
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
