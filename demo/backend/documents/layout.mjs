// The bakery till's frame: a dark top bar with the shop and the operator, the
// module menu on the left, the work area in the middle and a status footer.
// Screens swap the main region; the login screen hides the menu.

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

const topBar = {
  visible: true,
  slots: [
    {
      component: 'brand',
      variant: 'default',
      props: {
        label: 'Padaria Pão Dourado · Caixa 01',
        nodes: [
          { type: 'box', style: { display: 'flex', alignItems: 'center', gap: 12 }, children: [
            { type: 'image', attrs: { src: '$theme.assets.logoCompact', alt: 'Padaria Pão Dourado' }, style: { height: 28 } },
            { type: 'text', as: 'strong', text: 'Padaria Pão Dourado' },
            { type: 'text', as: 'span', text: 'Caixa 01', style: { opacity: 0.7 } },
          ] },
        ],
      },
    },
    { component: 'user-badge', variant: 'default', props: { label: 'Operador' } },
  ],
  props: {
    stickyGroup: 'top',
    style: { background: '$theme.colors.topBarBg', color: '$theme.colors.topBarText' },
    contentStyle: { padding: '0 24px' },
    slotsStyle: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 16, minHeight: 56 },
  },
};

const header = {
  visible: true,
  slots: [
    {
      component: 'screen-heading',
      variant: 'default',
      props: { label: 'Cabeçalho da tela', nodes: [{ type: 'text', as: 'h1', text: '$screen.data.heading' }] },
    },
  ],
  props: {
    stickyGroup: 'top',
    style: { background: '$theme.colors.surface', borderBottom: '1px solid #e4d6c4' },
    contentStyle: { padding: '10px 24px' },
    slotsStyle: { display: 'flex', alignItems: 'center', gap: 12, minHeight: 36 },
  },
};

const sidebar = {
  visible: true,
  width: 232,
  position: 'left',
  slots: [
    {
      component: 'backoffice-menu',
      variant: 'default',
      props: {
        label: 'Menu do caixa',
        structure: {
          id: 'pdv-menu',
          sections: [
            { id: 'vendas', kind: 'items', label: 'Vendas', items: [
              { id: 'caixa', label: 'Caixa', icon: 'shopping-cart', route: '/caixa' },
            ] },
            { id: 'cadastros', kind: 'groups', label: 'Cadastros', groups: [
              { id: 'cadastros', label: 'Cadastros', icon: 'folder', defaultOpen: true, items: [
                { id: 'clientes', label: 'Clientes', icon: 'users', route: '/clientes' },
                { id: 'produtos-novo', label: 'Novo produto', icon: 'package-plus', route: '/produtos/novo' },
              ] },
            ] },
          ],
        },
      },
    },
  ],
  props: {
    style: { width: 232, background: '$theme.colors.surface', borderRight: '1px solid #e4d6c4' },
    contentStyle: { padding: '16px 12px' },
    slotsStyle: { display: 'grid', gap: 8 },
  },
};

const main = {
  visible: true,
  slots: [{ component: 'mfe-container', variant: 'default', props: { style: { display: 'grid', gap: 16 } } }],
  props: { contentStyle: { padding: 24 }, slotsStyle: { display: 'grid', gap: 16, alignContent: 'start' } },
};

const footer = {
  visible: true,
  slots: [
    {
      component: 'status-line',
      variant: 'default',
      props: { label: 'Terminal pareado · sincronizado', nodes: [{ type: 'text', text: 'Terminal pareado' }] },
    },
  ],
  props: {
    style: { background: '$theme.colors.surfaceMuted', borderTop: '1px solid #e4d6c4', fontSize: 12 },
    contentStyle: { padding: '6px 24px' },
    slotsStyle: { display: 'flex', justifyContent: 'space-between', color: '$theme.colors.textSecondary' },
  },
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
    regions: { main: { slots: [functional('customer', 'Clientes cadastrados')] } },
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
    screens: { desktop: screens },
  };
}
