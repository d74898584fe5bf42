import { describe, expect, it } from 'vitest';

import { hashSupervisorCode, verifySupervisorCode, type SupervisorHash } from './supervisor.mjs';

describe('supervisor codes checked by their hash', () => {
  it('matches the code it was made from, and nothing else', async () => {
    const salt = Buffer.from('sal-da-ana-123456').toString('base64');
    const record: SupervisorHash = {
      supervisorId: 'op-ana',
      name: 'Ana Souza',
      algorithm: 'PBKDF2-SHA256',
      iterations: 1000,
      salt,
      hash: await hashSupervisorCode('482915', salt, 1000),
    };
    expect(record.hash).not.toContain('482915');
    expect(await verifySupervisorCode('482915', record)).toBe(true);
    for (const wrong of ['482916', '', ' 482915']) expect(await verifySupervisorCode(wrong, record)).toBe(false);
    // The salt and the count are part of the hash.
    expect(await verifySupervisorCode('482915', { ...record, salt: Buffer.from('outro-sal').toString('base64') })).toBe(false);
    expect(await verifySupervisorCode('482915', { ...record, iterations: 1001 })).toBe(false);
    expect(await verifySupervisorCode('482915', { ...record, iterations: 0 })).toBe(false);
    expect(await verifySupervisorCode('482915', { ...record, hash: '***' })).toBe(false);
  });

  it('agrees with Node’s own PBKDF2', async () => {
    const { pbkdf2Sync } = await import('node:crypto');
    const salt = Buffer.from('abc').toString('base64');
    expect(await hashSupervisorCode('1234', salt, 2000)).toBe(pbkdf2Sync('1234', 'abc', 2000, 32, 'sha256').toString('base64'));
  });
});
