import { isMfeHttpError, type IHttpClient } from '@mfe/interface';

import { verifySupervisorCode, type SupervisorHash } from './rules';
import { TILL_ROUTES } from './tillData';
import type { SupervisorCheck } from './tillSession';

const REFUSED = 'Código de supervisor inválido';
const MAX_CODE_LENGTH = 64;

/**
 * Checks a supervisor's code with the back end; when the back end cannot be reached, against the slow salted
 * hashes it handed to this terminal. A refusal by the back end is final: the stored hashes never overrule it.
 */
export async function checkSupervisorCode(
  code: string,
  deps: { http: IHttpClient; salesUrl: string | null; hashes: () => readonly SupervisorHash[] },
): Promise<SupervisorCheck> {
  if (code.length === 0 || code.length > MAX_CODE_LENGTH) return { ok: false, message: REFUSED };
  if (deps.salesUrl) {
    try {
      const answer = await deps.http.post<unknown>(`${deps.salesUrl}${TILL_ROUTES.supervisorCheck}`, { code });
      const supervisor = (answer as { supervisor?: { id?: unknown; name?: unknown } } | null)?.supervisor;
      if (typeof supervisor?.id === 'string') {
        return { ok: true, supervisorId: supervisor.id, name: typeof supervisor.name === 'string' ? supervisor.name : supervisor.id };
      }
      return { ok: false, message: REFUSED };
    } catch (error) {
      if (isMfeHttpError(error) && error.status === 429) return { ok: false, message: 'Muitas tentativas de código de supervisor: aguarde alguns minutos' };
      if (isMfeHttpError(error) && error.status >= 400 && error.status < 500 && error.status !== 408 && error.status !== 404) {
        return { ok: false, message: REFUSED };
      }
      // No answer: fall through to the offline check.
    }
  }
  for (const stored of deps.hashes()) {
    if (await verifySupervisorCode(code, stored)) return { ok: true, supervisorId: stored.supervisorId, name: stored.name };
  }
  return { ok: false, message: deps.hashes().length === 0 ? 'Sem conexão e sem códigos de supervisor guardados neste terminal' : REFUSED };
}
