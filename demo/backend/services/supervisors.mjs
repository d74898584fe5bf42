// Supervisor authorisation at the till ("pdv-sales"): an operator with
// "pdv.gerencia" types their supervisor code on the cashier's screen to allow
// what a cashier may not do alone (cancelling after a payment or above the
// limit). Online the till asks /api/supervisor/check; offline it checks the
// code against /api/supervisors/offline, which carries only a salted
// PBKDF2-SHA256 of each code, never the code.
import { createHash, randomBytes, timingSafeEqual } from 'node:crypto';

import { hashSupervisorCode, SUPERVISOR_HASH_ITERATIONS } from '../../till-rules/index.mjs';
import { bodyObject, trustedCallerOf } from './callers.mjs';
import { DEMO_OPERATORS } from './auth.mjs';

const SUPERVISOR_PERMISSION = 'pdv.gerencia';
/** Wrong codes a caller may type within the window before it must wait. */
const MAX_FAILURES = 5;
const FAILURE_WINDOW_MS = 5 * 60 * 1000;
const MAX_TRACKED_CALLERS = 1000;

const digest = (text) => createHash('sha256').update(String(text), 'utf8').digest();

/**
 * @param {import('../server.mjs').DemoBackend} backend
 * @param {{ iterations?: number }} options
 */
export function supervisorsService(backend, { iterations = SUPERVISOR_HASH_ITERATIONS } = {}) {
  const supervisors = DEMO_OPERATORS.filter((operator) => operator.permissions.includes(SUPERVISOR_PERMISSION) && operator.supervisorCode);
  /** Caller → times of its recent wrong codes. */
  const failures = new Map();
  let hashes = null;
  let hashIterations = iterations;

  /** Computed once per run: each supervisor's own random salt, the slow hash of the code. */
  function offlineRecords() {
    hashes ??= Promise.all(
      supervisors.map(async (supervisor) => {
        const salt = randomBytes(16).toString('base64');
        return {
          supervisorId: supervisor.id,
          name: supervisor.name,
          algorithm: 'PBKDF2-SHA256',
          iterations: hashIterations,
          salt,
          hash: await hashSupervisorCode(supervisor.supervisorCode, salt, hashIterations),
        };
      }),
    );
    return hashes;
  }

  async function offline(request) {
    const { answer } = trustedCallerOf(backend, request);
    if (answer) return answer;
    return [200, { supervisors: await offlineRecords() }];
  }

  function recentFailures(key) {
    const since = backend.now() - FAILURE_WINDOW_MS;
    const recent = (failures.get(key) ?? []).filter((at) => at > since);
    if (recent.length > 0) failures.set(key, recent);
    else failures.delete(key);
    return recent;
  }

  function check(request) {
    const { caller, answer } = trustedCallerOf(backend, request);
    if (answer) return answer;
    const key = caller.device ? `device:${caller.device.deviceId}` : `operator:${caller.operator.id}`;
    if (recentFailures(key).length >= MAX_FAILURES) {
      return [429, { message: 'Muitas tentativas de código de supervisor: aguarde alguns minutos' }, { 'retry-after': String(FAILURE_WINDOW_MS / 1000) }];
    }
    const { code, supervisorId } = bodyObject(request);
    const given = digest(typeof code === 'string' ? code.trim().slice(0, 64) : '');
    const candidates = typeof supervisorId === 'string' ? supervisors.filter((supervisor) => supervisor.id === supervisorId) : supervisors;
    // Every candidate is compared, so the time taken does not tell which one matched.
    let found = null;
    for (const supervisor of candidates) {
      if (timingSafeEqual(given, digest(supervisor.supervisorCode)) && found === null) found = supervisor;
    }
    if (!found) {
      if (failures.size >= MAX_TRACKED_CALLERS && !failures.has(key)) failures.delete(failures.keys().next().value);
      failures.set(key, [...recentFailures(key), backend.now()]);
      return [403, { message: 'Código de supervisor inválido' }];
    }
    failures.delete(key);
    return [200, { supervisor: { id: found.id, name: found.name, permissions: found.permissions } }];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['GET', '/__service/pdv-sales/api/supervisors/offline', offline],
      ['POST', '/__service/pdv-sales/api/supervisor/check', check],
    ],
    /**
     * Offline records made from now on use `count` iterations (tests that check many codes).
     * @param {number} count
     */
    setHashIterations(count) {
      hashIterations = count;
      hashes = null;
    },
  };
}
