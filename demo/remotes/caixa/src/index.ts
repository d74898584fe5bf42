import { defineFeatureModule } from '@mfe/interface';

import { CaixaRoot, type CaixaProps } from './CaixaRoot';

export default defineFeatureModule<CaixaProps>({
  manifest: { id: 'caixa', name: 'Caixa', domain: 'vendas', version: '1.0.0', description: 'Venda no balcão da padaria' },
  FeatureRoot: CaixaRoot,
});
