// The products screens: the catalogue, a new product and a product's record,
// drawn by the shell from the "produtos" functional configuration.
/**
 * @param {Record<string, unknown>[]} children
 * @param {Record<string, unknown>} [extra]
 */
const context = (children, extra = {}) => ({
  component: 'functional-context',
  variant: 'default',
  props: { featureId: 'produtos', ...extra },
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

const form = (operationId) => ({
  component: 'functional-form',
  variant: 'default',
  props: { operationId, form: { layout: 'grid-2', style: formCard } },
});

export const PRODUCT_SCREENS = [
  {
    id: 'produtos',
    path: '/produtos',
    title: 'Produtos — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Produtos' },
    regions: {
      main: {
        slots: [
          context([
            {
              component: 'functional-list',
              variant: 'default',
              props: {
                columns: ['code', 'name', 'category', 'unit', 'price', 'barcode', 'active'],
                rowRoute: '/produtos/:code',
                createRoute: '/produtos/novo',
                createLabel: 'Novo produto',
              },
            },
          ]),
        ],
      },
    },
  },
  {
    id: 'produto-novo',
    path: '/produtos/novo',
    title: 'Novo produto — Padaria Pão Dourado',
    extends: 'cadastro-base',
    priority: 5,
    data: { heading: 'Novo produto' },
    regions: { main: { slots: [context([form('create')])] } },
  },
  {
    id: 'produto',
    path: '/produtos/:code',
    title: 'Produto — Padaria Pão Dourado',
    extends: 'cadastro-base',
    data: { heading: 'Ficha do produto' },
    regions: { main: { slots: [context([form('update')], { selectParam: 'code' })] } },
  },
];
