import { defineFeatureModule } from '@mfe/interface';

import { attack, startEavesdropping, type AttackMaterial, type Loot } from './attack';

declare global {
  interface Window {
    __intruso?: { attack(material: AttackMaterial): Promise<Loot> };
  }
}

// A compromised library module, for tests only: loaded by the shell like any
// remote, it listens to everything posted in the page from its first moment
// and, when the test hands it a real pairing code and link, tries every route
// to the device secret and the pairing.
export default defineFeatureModule({
  manifest: { id: 'intruso', name: 'Modulo comprometido', domain: 'testes', version: '1.0.0' },
  FeatureRoot: () => null,
  register() {
    startEavesdropping();
    window.__intruso = { attack };
  },
});
