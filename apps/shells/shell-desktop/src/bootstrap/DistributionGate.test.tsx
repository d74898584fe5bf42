import { render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';

import type { Distribution } from '../runtime/distribution';
import { DistributionGate } from './DistributionGate';

const distribution: Distribution = {
  distId: 'd',
  productName: 'Brenko PDV',
  identifier: 'br.com.example',
  icons: {},
  window: { title: 'Brenko PDV', width: 800, height: 600 },
  pairing: { host: 'https://pair.example.com' },
  deeplinkScheme: 'brenko',
};

test('shows the loading screen, then the shell tree with the pairing gate', async () => {
  let resolve: (value: Distribution) => void = () => {};
  const load = () => new Promise<Distribution>((r) => (resolve = r));
  render(<DistributionGate load={load} />);
  expect(screen.getByText('Carregando distribuição…')).toBeTruthy();
  resolve(distribution);
  // The vault never answers here, so the pairing gate stays on its check.
  expect(await screen.findByText('Verificando pareamento…')).toBeTruthy();
});

test('a failure shows its message under the fixed title and nothing else starts', async () => {
  const load = () => Promise.reject(new Error('distribution.json inválido: campo "distId" obrigatório'));
  render(<DistributionGate load={load} />);
  expect(await screen.findByText('Falha ao carregar distribution.json')).toBeTruthy();
  expect(screen.getByTestId('distribution-error').textContent).toBe('distribution.json inválido: campo "distId" obrigatório');
  expect(screen.queryByTestId('bootstrap-loading')).toBeNull();
});
