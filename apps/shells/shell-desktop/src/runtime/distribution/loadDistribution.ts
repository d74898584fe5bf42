import { errorMessage } from '@mfe/interface';

import { readDistribution } from '../../platform/host/hostCommands';
import { assertDistribution } from './assertDistribution';
import type { Distribution } from './distributionTypes';

/** Reads distribution.json through the host and validates it; the host's own failures pass unchanged. */
export async function loadDistribution(read: () => Promise<string> = readDistribution): Promise<Distribution> {
  const text = await read();
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    const reason = errorMessage(error);
    throw new Error(`distribution.json inválido: não é JSON (${reason})`);
  }
  return assertDistribution(parsed);
}
