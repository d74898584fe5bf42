import { MfeHttpError, type IHttpClient } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { hashSupervisorCode } from '../../../till-rules/index.mjs';
import type { SupervisorHash } from './rules';
import { checkSupervisorCode } from './supervisor';

const SALT = Buffer.from('sal-do-supervisor').toString('base64');
const ana = async (): Promise<SupervisorHash> => ({ supervisorId: 'op-ana', name: 'Ana Souza', algorithm: 'PBKDF2-SHA256', iterations: 1000, salt: SALT, hash: await hashSupervisorCode('482915', SALT, 1000) });
const answering = (post: () => Promise<unknown>): IHttpClient => ({ post, get: post, request: post }) as unknown as IHttpClient;
const httpError = (status: number) => new MfeHttpError({ status, statusText: '', url: 'https://central/api/supervisor/check', method: 'POST', bodyText: '' });

describe('the supervisor code', () => {
  test.each([
    ['the back end accepts', () => Promise.resolve({ supervisor: { id: 'op-ana', name: 'Ana Souza' } }), '000000', { ok: true, supervisorId: 'op-ana', name: 'Ana Souza' }],
    // A refusal is final even when the stored hash would match.
    ['the back end refuses', () => Promise.reject(httpError(403)), '482915', { ok: false, message: 'Código de supervisor inválido' }],
    ['too many tries', () => Promise.reject(httpError(429)), '482915', { ok: false, message: 'Muitas tentativas de código de supervisor: aguarde alguns minutos' }],
    ['no answer: the stored hash matches', () => Promise.reject(new TypeError('Failed to fetch')), '482915', { ok: true, supervisorId: 'op-ana', name: 'Ana Souza' }],
    ['no answer: the stored hash does not match', () => Promise.reject(httpError(503)), '482916', { ok: false, message: 'Código de supervisor inválido' }],
  ])('%s', async (_case, post, code, expected) => {
    const hashes = [await ana()];
    expect(await checkSupervisorCode(code, { http: answering(post), salesUrl: 'https://central/pdv-sales', hashes: () => hashes })).toEqual(expected);
  });

  test('offline without stored hashes says so; an empty or oversized code is refused without asking', async () => {
    const post = () => Promise.reject(new TypeError('Failed to fetch'));
    expect(await checkSupervisorCode('482915', { http: answering(post), salesUrl: 'https://central/pdv-sales', hashes: () => [] })).toEqual({
      ok: false,
      message: 'Sem conexão e sem códigos de supervisor guardados neste terminal',
    });
    const never = () => {
      throw new Error('asked the back end');
    };
    for (const code of ['', '9'.repeat(65)]) expect(await checkSupervisorCode(code, { http: answering(never), salesUrl: 'x', hashes: () => [] })).toEqual({ ok: false, message: 'Código de supervisor inválido' });
  });
});
