import { expect, test } from 'vitest';

import { loadDistribution } from './loadDistribution';

test('text that is not JSON names the parser message', async () => {
  let parserMessage = '';
  try {
    JSON.parse('not json');
  } catch (error) {
    parserMessage = (error as Error).message;
  }
  await expect(loadDistribution(async () => 'not json')).rejects.toThrow(
    `distribution.json inválido: não é JSON (${parserMessage})`,
  );
});

test("the host's own failure reaches the user unchanged", async () => {
  await expect(loadDistribution(() => Promise.reject(new Error('distribution.json not found')))).rejects.toThrow(
    /^distribution\.json not found$/,
  );
});

test('a parsed document is validated', async () => {
  await expect(loadDistribution(async () => '{"distId":""}')).rejects.toThrow('campo "distId" obrigatório');
});
