// The micro-frontend registry of the demo tenant: the login module, the till
// ("caixa") and a library that registers the promotion banner slot. Tests can
// add the remotes that exist only to prove failure handling.
export const PRODUCT_REMOTES = [
  { id: 'login', label: 'Entrar', folder: 'login', remoteName: 'pdv_login', modulePath: './module', category: 'Sessão', menuOrder: 0 },
  { id: 'caixa', label: 'Caixa', folder: 'caixa', remoteName: 'pdv_caixa', modulePath: './module', category: 'Vendas', menuOrder: 1, requires: ['pdv.venda'] },
  { id: 'promocoes', label: 'Promoções do dia', folder: 'promocoes', remoteName: 'pdv_promocoes', modulePath: './module', kind: 'library' },
];

export const TEST_REMOTES = [
  // Its root component throws while rendering.
  { id: 'boom', label: 'Modulo com falha', folder: 'boom', remoteName: 'pdv_boom', modulePath: './module' },
  // Nothing is served there: the entry script answers 404.
  { id: 'missing', label: 'Modulo ausente', folder: 'missing', remoteName: 'pdv_missing', modulePath: './module' },
  // The till's container name under a second address.
  { id: 'caixa-mirror', label: 'Caixa (copia)', folder: 'caixa-mirror', remoteName: 'pdv_caixa', modulePath: './module' },
];

export function registryService(backend) {
  let listed = PRODUCT_REMOTES;
  let override = null;
  let status = 200;

  const toEntry = ({ folder, ...entry }) => ({ ...entry, remoteUrl: backend.service.remotes.url(folder) });

  function document() {
    if (status !== 200) return [status, { message: 'registry indisponível' }];
    return [200, { mfes: override ?? listed.map(toEntry) }];
  }

  return {
    routes: [['GET', '/__service/mfe-registry-api/mfe-registry.json', document]],
    /** The entries as currently served. */
    entries: () => override ?? listed.map(toEntry),
    /** Lists the test remotes after the product ones (ids to pick some, all by default). */
    addTestRemotes(ids = TEST_REMOTES.map((remote) => remote.id)) {
      listed = [...PRODUCT_REMOTES, ...TEST_REMOTES.filter((remote) => ids.includes(remote.id))];
    },
    /** Serves exactly these entries (null returns to the remotes list). */
    setEntries(entries) {
      override = entries;
    },
    failWith(code) {
      status = code;
    },
  };
}
