// The bakery till's chrome as schema nodes: the top bar with the shop and the
// operator's badge, the screen header, the module menu and the status line.
// Colours come from the theme ("$theme."), texts from the screen ("$screen.data.").

/**
 * @param {string} id
 * @param {string} label
 * @param {string} icon
 * @param {Record<string, unknown>} target
 * @param {Record<string, unknown>} [extra]
 */
const item = (id, label, icon, target, extra = {}) => ({ id, label, icon, ...target, ...extra });

/** The module menu: everyday work on top, registers and reports in groups. */
export const menuDescription = {
  label: 'Menu do caixa',
  structure: {
    id: 'pdv-menu',
    sections: [
      {
        id: 'vendas',
        kind: 'items',
        label: 'Vendas',
        items: [
          // Reached through the screen that mounts the till module.
          item('caixa', 'Caixa', 'cart', { mfeId: 'caixa' }),
          item('relatorio-dia', 'Fechamento do dia', 'receipt', { route: '/relatorios/dia' }, { requires: ['pdv.gerencia'] }),
        ],
      },
      {
        id: 'gestao',
        kind: 'groups',
        label: 'Gestão',
        groups: [
          {
            id: 'cadastros',
            label: 'Cadastros',
            icon: 'folder-tree',
            defaultOpen: true,
            items: [
              item('clientes', 'Clientes', 'users', { route: '/clientes' }),
              item('produtos', 'Produtos', 'package', { route: '/produtos' }),
              item('produto-novo', 'Novo produto', 'tag', { route: '/produtos/novo' }),
            ],
          },
          {
            id: 'suporte',
            label: 'Suporte',
            icon: 'help-circle',
            defaultOpen: false,
            items: [item('ajuda', 'Central de ajuda', 'file-text', { route: '/ajuda/inicio' })],
          },
        ],
      },
    ],
  },
  styles: {
    container: { display: 'grid', gap: 2 },
    sectionLabel: {
      padding: '14px 12px 6px',
      fontSize: 11,
      fontWeight: 700,
      letterSpacing: '0.08em',
      textTransform: 'uppercase',
      color: '$theme.colors.textMuted',
    },
    topItem: {
      display: 'flex',
      alignItems: 'center',
      gap: 10,
      padding: '9px 12px',
      borderRadius: 8,
      color: '$theme.colors.text',
      textDecoration: 'none',
      fontSize: 14,
    },
    topItemActive: { background: '$theme.colors.primary', color: '$theme.colors.onPrimary', fontWeight: 600 },
    topItemIcon: { width: 18, color: 'currentColor' },
    groupTrigger: {
      display: 'flex',
      alignItems: 'center',
      gap: 10,
      width: '100%',
      padding: '9px 12px',
      border: 'none',
      borderRadius: 8,
      background: 'transparent',
      color: '$theme.colors.text',
      font: 'inherit',
      fontSize: 14,
      cursor: 'pointer',
      textAlign: 'left',
    },
    groupTriggerIcon: { width: 18, display: 'inline-flex' },
    groupTriggerLabel: { flex: 1, fontWeight: 600 },
    groupChevron: { width: 14, display: 'inline-flex', color: '$theme.colors.textMuted' },
    groupPanel: { display: 'grid', gap: 2, padding: '2px 0 6px 18px', borderLeft: '2px solid', borderLeftColor: '$theme.colors.border', marginLeft: 20 },
    groupItem: {
      display: 'flex',
      alignItems: 'center',
      gap: 8,
      padding: '7px 10px',
      borderRadius: 6,
      color: '$theme.colors.textSecondary',
      textDecoration: 'none',
      fontSize: 13.5,
    },
    groupItemActive: { background: '$theme.colors.warningLight', color: '$theme.colors.primaryDark', fontWeight: 600 },
    groupItemIcon: { width: 16 },
  },
  icons: { groupChevron: 'chevron-down' },
};

export const topBar = {
  visible: true,
  slots: [
    {
      component: 'brand',
      variant: 'default',
      props: {
        nodes: [
          {
            as: 'div',
            style: { display: 'flex', alignItems: 'center', gap: 12 },
            children: [
              {
                type: 'icon',
                name: 'store',
                style: { width: 22, display: 'inline-flex', padding: 6, borderRadius: 8, background: '$theme.colors.primary', color: '$theme.colors.onPrimary' },
              },
              { type: 'text', as: 'strong', text: 'Padaria Pão Dourado', style: { fontSize: 16, letterSpacing: '0.01em' } },
              { type: 'text', as: 'span', text: 'Caixa 01', style: { opacity: 0.7, fontSize: 13, paddingLeft: 12, borderLeft: '1px solid rgba(253,243,231,0.3)' } },
            ],
          },
        ],
      },
    },
    { component: 'user-badge', variant: 'default', props: {} },
  ],
  props: {
    stickyGroup: 'top',
    style: { background: '$theme.colors.topBarBg', color: '$theme.colors.topBarText' },
    contentStyle: { padding: '0 24px' },
    slotsStyle: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 16, minHeight: 56 },
  },
};

export const header = {
  visible: true,
  slots: [
    {
      component: 'screen-heading',
      variant: 'default',
      props: {
        nodes: [
          {
            as: 'div',
            style: { display: 'flex', alignItems: 'baseline', gap: 12 },
            children: [
              { type: 'text', as: 'h1', text: '$screen.data.heading', style: { margin: 0, fontSize: 22, color: '$theme.colors.headerText' } },
              { type: 'text', as: 'span', text: '$screen.data.section', style: { fontSize: 12, color: '$theme.colors.textMuted', textTransform: 'uppercase', letterSpacing: '0.06em' } },
            ],
          },
        ],
      },
    },
  ],
  props: {
    stickyGroup: 'top',
    style: { background: '$theme.colors.headerBg', borderBottom: '1px solid', borderBottomColor: '$theme.colors.border' },
    contentStyle: { padding: '12px 24px' },
    slotsStyle: { display: 'flex', alignItems: 'center', gap: 12, minHeight: 40 },
  },
};

export const sidebar = {
  visible: true,
  width: 240,
  position: 'left',
  slots: [{ component: 'backoffice-menu', variant: 'default', props: menuDescription }],
  props: {
    style: { width: 240, background: '$theme.colors.surface', borderRight: '1px solid', borderRightColor: '$theme.colors.border' },
    contentStyle: { padding: '8px 10px 16px' },
    slotsStyle: { display: 'grid', gap: 8 },
  },
};

export const footer = {
  visible: true,
  slots: [
    // Whether the back end answers, from the shell's own requests.
    { component: 'connection-status', variant: 'default', props: {} },
    // Sales kept on the terminal until the back end has them.
    { component: 'outbox-status', variant: 'default', props: {} },
    {
      component: 'status-line',
      variant: 'default',
      props: {
        nodes: [
          { type: 'link', path: { type: 'external', value: 'https://ajuda.padaria.example/caixa' }, label: 'Suporte', style: { color: '$theme.colors.primary' } },
        ],
      },
    },
  ],
  props: {
    style: { background: '$theme.colors.surfaceMuted', borderTop: '1px solid', borderTopColor: '$theme.colors.border', fontSize: 12 },
    contentStyle: { padding: '6px 24px' },
    slotsStyle: { display: 'flex', justifyContent: 'space-between', color: '$theme.colors.textSecondary' },
  },
};

/** The daily report: for operators with the manager's permission only (the menu hides it from the others). */
export const chromeScreens = [
  {
    id: 'relatorio-dia',
    path: '/relatorios/dia',
    title: 'Fechamento do dia — Padaria Pão Dourado',
    data: { heading: 'Fechamento do dia', section: 'Relatórios' },
    regions: {
      main: {
        slots: [
          {
            component: 'report-summary',
            variant: 'default',
            props: {
              nodes: [
                { type: 'text', as: 'p', text: 'Resumo das vendas do dia, por forma de pagamento.', style: { margin: 0, color: '$theme.colors.textSecondary' } },
              ],
            },
          },
        ],
      },
    },
  },
];
