import { defineFeatureModule } from '@mfe/interface';

import { AjudaRoot } from './AjudaRoot';

export default defineFeatureModule({
  manifest: { id: 'ajuda', name: 'Central de ajuda', domain: 'suporte', version: '1.0.0', description: 'Respostas rápidas para o dia a dia do caixa' },
  FeatureRoot: AjudaRoot,
});
