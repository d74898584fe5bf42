// The registry of the bakery's terminals: what the till runs. Relative
// remoteUrls are resolved by the shell against the service origin.
export const PADARIA_REGISTRY = Object.freeze([
  { id: 'login', label: 'Entrar', kind: 'feature', remoteName: 'pdv_login', remoteUrl: '/mfe/login/remoteEntry.js', modulePath: './module', category: 'Sessão', menuOrder: 0 },
  { id: 'caixa', label: 'Caixa', kind: 'feature', remoteName: 'pdv_caixa', remoteUrl: '/mfe/caixa/remoteEntry.js', modulePath: './module', category: 'Vendas', menuOrder: 1, requires: ['pdv.venda'] },
  { id: 'clientes', label: 'Clientes', kind: 'functional', remoteUrl: '/__service/config-manager/api/functional-configs/customer', category: 'Cadastros', menuOrder: 2 },
  { id: 'produtos', label: 'Produtos', kind: 'functional', remoteUrl: '/__service/config-manager/api/functional-configs/produtos', category: 'Cadastros', menuOrder: 3 },
  { id: 'ajuda', label: 'Central de ajuda', kind: 'feature', remoteName: 'pdv_ajuda', remoteUrl: '/mfe/ajuda/remoteEntry.js', modulePath: './module', category: 'Suporte', menuOrder: 4 },
  { id: 'promocoes', label: 'Promoções do dia', kind: 'library', remoteName: 'pdv_promocoes', remoteUrl: '/mfe/promocoes/remoteEntry.js', modulePath: './module' },
]);
