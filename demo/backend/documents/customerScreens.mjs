// The customers screens of the bakery's till: the list, a new customer and a
// customer's own record, drawn by the shell from the "clientes" functional
// configuration with no module code.
/**
 * @param {Record<string, unknown>[]} children
 * @param {Record<string, unknown>} [extra]
 */
const context = (children, extra = {}) => ({
  component: 'functional-context',
  variant: 'default',
  props: { featureId: 'clientes', ...extra },
  children,
});

const formCard = {
  maxWidth: 880,
  margin: '8px auto',
  padding: 28,
  background: '$theme.colors.surface',
  borderRadius: '$theme.borders.radiusLg',
  boxShadow: '$theme.shadows.md',
};

export const CUSTOMER_SCREENS = [
  {
    id: 'clientes',
    path: '/clientes',
    title: 'Clientes — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Clientes' },
    regions: {
      main: {
        slots: [
          context([
            {
              component: 'functional-list',
              variant: 'default',
              props: { columns: ['name', 'document', 'city'], rowRoute: '/clientes/:id', createRoute: '/clientes/novo', createLabel: 'Novo cliente' },
            },
          ]),
        ],
      },
    },
  },
  {
    id: 'cliente-novo',
    path: '/clientes/novo',
    title: 'Novo cliente — Padaria Pão Dourado',
    extends: 'cadastro-base',
    priority: 5,
    data: { heading: 'Novo cliente' },
    regions: {
      main: {
        slots: [
          context([
            {
              component: 'functional-form',
              variant: 'default',
              props: { operationId: 'create', form: { layout: 'grid-2', style: formCard } },
            },
          ]),
        ],
      },
    },
  },
  {
    id: 'cliente',
    path: '/clientes/:id',
    title: 'Cliente — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Ficha do cliente' },
    regions: {
      main: {
        slots: [
          context(
            [
              {
                component: 'functional-form',
                variant: 'default',
                props: { operationId: 'update', form: { layout: 'grid-2', style: formCard } },
              },
            ],
            { selectParam: 'id' },
          ),
        ],
      },
    },
  },
];
