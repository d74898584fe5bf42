import { defineFeatureModule } from '@mfe/interface';

import { LoginRoot } from './LoginRoot';

export default defineFeatureModule({
  manifest: { id: 'login', name: 'Login do operador', domain: 'auth', version: '1.0.0' },
  FeatureRoot: LoginRoot,
});
