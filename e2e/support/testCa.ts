import { createThrowawayCa } from '../../demo/backend/server.mjs';

export type TestCa = { caFile: string; key: Buffer; cert: Buffer };

let cached: TestCa | undefined;

/** A throwaway CA and a certificate for localhost signed by it, made once per test process. */
export function testCa(): TestCa {
  cached ??= createThrowawayCa();
  return cached;
}
