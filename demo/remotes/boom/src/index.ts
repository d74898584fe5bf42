import { defineFeatureModule } from '@mfe/interface';

function BoomRoot(): never {
  throw new Error('Falha de teste ao desenhar o modulo');
}

// A test remote: its root component throws while rendering.
export default defineFeatureModule({
  manifest: { id: 'boom', name: 'Modulo com falha', domain: 'testes', version: '1.0.0' },
  FeatureRoot: BoomRoot,
});
