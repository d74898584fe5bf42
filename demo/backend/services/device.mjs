// Device pairing (by code and by payload), device login and heartbeat. With
// a state directory the paired devices are kept (their secrets as digests
// only), so a terminal stays paired across restarts of the back end.
import { createHash, randomBytes, randomInt, randomUUID, timingSafeEqual } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { readJsonOr, writeJsonAtomically } from './stateFiles.mjs';

export const PAIR_CODE_TTL_MS = 5 * 60 * 1000;

function newPairCode() {
  const digits = String(randomInt(0, 1_000_000)).padStart(6, '0');
  return `${digits.slice(0, 3)}-${digits.slice(3)}`;
}

/** @param {unknown} secret */
const digestOf = (secret) => createHash('sha256').update(String(secret)).digest();

/** @param {import('../server.mjs').DemoBackend} backend */
export function deviceService(backend) {
  const file = backend.stateDir ? path.join(backend.stateDir, 'devices.json') : null;
  if (file) mkdirSync(path.dirname(file), { recursive: true });
  for (const kept of readJsonOr(file, () => [])) {
    if (typeof kept?.deviceId === 'string' && typeof kept.secretDigest === 'string' && /^[0-9a-f]{64}$/.test(kept.secretDigest)) {
      backend.devices.set(kept.deviceId, { ...kept, deviceSecret: '', processedCommands: [] });
    }
  }
  const saveDevices = () => {
    if (!file) return;
    const kept = [...backend.devices.values()].map(({ deviceId, secretDigest, tenantId, model, hostIdentifier }) => ({ deviceId, secretDigest, tenantId, model, hostIdentifier }));
    writeJsonAtomically(file, kept);
  };
  const pending = [];
  const commands = [];
  let refusal = null;
  // Test controls of the heartbeat and the device login: a status or "hang" for
  // every answer until cleared, and one-shot answers taken first (each by the
  // next beat, or by the next one acknowledging a given command).
  let heartbeatAnswer = null;
  /** @type {Array<{ answer: number | 'hang'; acknowledging?: string }>} */
  const heartbeatOnce = [];
  let loginRefusal = null;
  const hanging = new Set();
  /** @type {number | null} the period every accepted heartbeat's answer sets, when one is set */
  let intervalSec = null;
  const prefix = '/__service/central';

  function issuePairingPayload({ ttlMs = PAIR_CODE_TTL_MS } = {}) {
    const entry = {
      deviceId: `dev-${randomUUID()}`,
      token: randomBytes(24).toString('base64url'),
      pairCode: newPairCode(),
      expiresAt: backend.now() + ttlMs,
      used: false,
    };
    pending.push(entry);
    const { tenantId, tenantSlug, channel } = backend.tenant;
    return {
      pairEndpoint: `${backend.pairingServiceOrigin}/device/v1/pair`,
      deviceId: entry.deviceId,
      token: entry.token,
      tenantId,
      tenantSlug,
      channel,
      services: backend.services,
      pairCode: entry.pairCode,
      pairCodeExpiresAt: new Date(entry.expiresAt).toISOString(),
    };
  }

  function pair(body) {
    if (refusal !== null) return [refusal, refusal === 410 ? 'código expirado' : 'muitas tentativas'];
    const byCode = typeof body.pairCode === 'string';
    const entry = byCode
      ? pending.find((candidate) => candidate.pairCode === body.pairCode)
      : pending.find((candidate) => candidate.deviceId === body.deviceId);
    if (!entry) return [404, { message: 'aparelho ou código desconhecido' }];
    if (!byCode && entry.token !== body.pairingToken) return [401, { message: 'token de pareamento inválido' }];
    if (entry.used || backend.now() > entry.expiresAt) return [410, { message: 'código expirado' }];
    entry.used = true;
    const deviceSecret = randomBytes(32).toString('base64url');
    const { tenantId, tenantSlug, channel } = backend.tenant;
    backend.devices.set(entry.deviceId, {
      deviceId: entry.deviceId,
      deviceSecret,
      secretDigest: digestOf(deviceSecret).toString('hex'),
      tenantId,
      model: typeof body.model === 'string' ? body.model : undefined,
      hostIdentifier: typeof body.hostIdentifier === 'string' ? body.hostIdentifier : undefined,
      processedCommands: [],
    });
    saveDevices();
    const grant = { deviceId: entry.deviceId, deviceSecret };
    return [200, byCode ? { ...grant, tenantId, tenantSlug, channel, services: backend.services } : grant];
  }

  function login(body) {
    if (loginRefusal !== null) return [loginRefusal, { message: 'login do aparelho recusado' }];
    const known = backend.devices.get(body.deviceId);
    const matches = known && typeof body.deviceSecret === 'string' && timingSafeEqual(digestOf(body.deviceSecret), Buffer.from(known.secretDigest ?? digestOf(known.deviceSecret).toString('hex'), 'hex'));
    if (!matches) return [401, { message: 'credenciais do aparelho inválidas' }];
    return [200, backend.issueDeviceToken(known)];
  }

  /**
   * @param {import('../server.mjs').DemoRequest} request
   * @param {import('node:http').ServerResponse} res
   */
  function heartbeat(request, res) {
    const processed = typeof request.body?.processedCommand === 'string' ? request.body.processedCommand : undefined;
    const once = heartbeatOnce.findIndex((entry) => entry.acknowledging === undefined || entry.acknowledging === processed);
    const forced = once >= 0 ? heartbeatOnce.splice(once, 1)[0].answer : heartbeatAnswer;
    if (forced === 'hang') {
      // Never answered; released when the test clears the control or the server stops.
      hanging.add(res);
      res.on('close', () => hanging.delete(res));
      return undefined;
    }
    if (forced !== null) return [forced, { message: `resposta simulada ${forced}` }];
    const known = backend.bearerDevice(request);
    if (!known) return [401, { message: 'aparelho não autorizado' }];
    if (processed !== undefined) known.processedCommands.push(processed);
    const pendingCommand = commands.shift();
    return [
      200,
      {
        ...(pendingCommand === undefined ? {} : { pendingCommand }),
        ...(intervalSec === null ? {} : { heartbeatIntervalSec: intervalSec }),
      },
    ];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['POST', `${prefix}/device/v1/pair`, (request) => pair(request.body ?? {})],
      ['POST', `${prefix}/device/v1/auth/login`, (request) => login(request.body ?? {})],
      ['POST', `${prefix}/device/v1/devices/me/heartbeat`, (request, _params, res) => heartbeat(request, res)],
    ],
    issuePairingPayload,
    /**
     * A fresh six-digit code in the NNN-NNN form, valid for `ttlMs`.
     * @param {{ ttlMs?: number }} [options]
     */
    issuePairCode: (options) => issuePairingPayload(options).pairCode,
    /**
     * A ready `brenko://pair?qr=` link. Without `withPairCode` the payload has
     * no `pairCode`, so the shell pairs it in the payload format.
     */
    issueDeepLink({ withPairCode = true, ttlMs } = {}) {
      const payload = issuePairingPayload({ ttlMs });
      if (!withPairCode) delete payload.pairCode;
      const qr = Buffer.from(JSON.stringify(payload)).toString('base64');
      return `brenko://pair?qr=${encodeURIComponent(qr)}`;
    },
    /**
     * Answers every pairing request with `status` (410 expired, 429 too many tries) until called with null.
     * @param {410 | 429 | null} status
     */
    refusePairing(status) {
      refusal = status;
    },
    /**
     * The next heartbeat answer carries `name` as its pending command.
     * @param {string} name
     */
    queueCommand(name) {
      commands.push(name);
    },
    /**
     * Every heartbeat from now on is answered with `answer`: an HTTP status
     * (401, 403, 404, 500, …) or "hang" (never answered); null restores normal
     * answers and releases hung ones with a 503.
     * @param {number | 'hang' | null} answer
     */
    answerHeartbeats(answer) {
      heartbeatAnswer = answer;
      if (answer === null) {
        for (const res of hanging) res.writeHead(503).end();
        hanging.clear();
      }
    },
    /**
     * Only the next heartbeat is answered with `answer` (status or "hang"), or
     * with `acknowledging`, the next one that acknowledges that command.
     * @param {number | 'hang'} answer
     * @param {{ acknowledging?: string }} [options]
     */
    answerNextHeartbeat(answer, { acknowledging } = {}) {
      heartbeatOnce.push({ answer, ...(acknowledging === undefined ? {} : { acknowledging }) });
    },
    /**
     * Every accepted heartbeat's answer asks the terminal to beat every
     * `seconds` (`heartbeatIntervalSec`) until called with null; the terminal
     * keeps the last period it took.
     * @param {number | null} seconds
     */
    setHeartbeatInterval(seconds) {
      intervalSec = seconds;
    },
    /**
     * Refuses every device login with `status` until called with null.
     * @param {number | null} status
     */
    refuseLogins(status) {
      loginRefusal = status;
    },
    /** Heartbeat requests received so far, in order. */
    heartbeats: () => backend.requests.filter((request) => request.path === `${prefix}/device/v1/devices/me/heartbeat`),

  };
}
