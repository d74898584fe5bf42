// The vendor back end as the shell relies on it, for end-to-end tests and for
// `scripts/demo-backend.mjs`: device pairing by code and by payload, device
// login, heartbeat, identity and the registry, all on one loopback HTTPS
// origin whose services map points back at itself. Plain ESM so that the
// script runs it without a TypeScript step; types are in demoBackend.d.mts.
import { execFileSync } from 'node:child_process';
import { randomBytes, randomInt, randomUUID } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const PAIR_CODE_TTL_MS = 5 * 60 * 1000;
const ACCESS_TOKEN_TTL_SEC = 60 * 60;

export const DEMO_TENANT = Object.freeze({
  tenantId: 'demo-tenant',
  tenantSlug: 'padaria-demo',
  channel: 'pdv',
  /** Other names the identity service accepts for the channel. */
  channelAliases: ['caixa'],
  themeId: 'demo-theme',
  layoutId: 'demo-layout',
});

/** A throwaway CA and a certificate for localhost signed by it, in a fresh directory. */
export function createThrowawayCa() {
  const dir = mkdtempSync(path.join(tmpdir(), 'brenko-demo-ca-'));
  const file = (name) => path.join(dir, name);
  const openssl = (...args) => execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '30', '-subj', '/CN=Brenko PDV demo CA',
    '-keyout', file('ca.key'), '-out', file('ca.pem'), '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  openssl('req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=localhost', '-keyout', file('server.key'), '-out', file('server.csr'));
  writeFileSync(file('server.ext'), 'subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n');
  openssl('x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'), '-CAcreateserial',
    '-days', '30', '-out', file('server.pem'), '-extfile', file('server.ext'));
  return { dir, caFile: file('ca.pem'), key: readFileSync(file('server.key')), cert: readFileSync(file('server.pem')) };
}

const base64Url = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');

/** An unsigned JWT-shaped token; the shell reads its claims, the demo checks it by lookup. */
function accessToken(claims) {
  return `${base64Url({ alg: 'none', typ: 'JWT' })}.${base64Url(claims)}.${randomBytes(16).toString('base64url')}`;
}

function newPairCode() {
  const digits = String(randomInt(0, 1_000_000)).padStart(6, '0');
  return `${digits.slice(0, 3)}-${digits.slice(3)}`;
}

function send(res, status, body) {
  if (typeof body === 'string') {
    res.writeHead(status, { 'content-type': 'text/plain; charset=utf-8' }).end(body);
  } else {
    res.writeHead(status, { 'content-type': 'application/json' }).end(JSON.stringify(body));
  }
}

export class DemoBackend {
  /** Every request received: method, path, query, headers and the JSON body (or null). */
  requests = [];
  /** Devices by id, once paired. */
  devices = new Map();
  #tenant;
  #tls;
  #ownedCa;
  #server;
  #port = 0;
  #pending = [];
  #tokens = new Map();
  #commands = [];
  #refusal = null;
  #now;

  /**
   * `tls`: `{ key, cert, caFile }` of a certificate for localhost (a throwaway
   * CA is made when absent). `now`: clock in milliseconds, for expiry tests.
   */
  constructor({ tls, tenant = DEMO_TENANT, now = Date.now } = {}) {
    this.#tls = tls;
    this.#tenant = tenant;
    this.#now = now;
  }

  get origin() {
    return `https://localhost:${this.#port}`;
  }

  get caFile() {
    return (this.#tls ?? this.#ownedCa)?.caFile;
  }

  /** What `SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN` is set to for code pairing. */
  get pairingServiceOrigin() {
    return `${this.origin}/__service/central`;
  }

  get services() {
    return {
      'device-api': this.pairingServiceOrigin,
      'config-manager': `${this.origin}/__service/config-manager`,
      'mfe-registry-api': `${this.origin}/__service/mfe-registry-api`,
      'auth-api': `${this.origin}/__service/auth-api`,
    };
  }

  get tenant() {
    return this.#tenant;
  }

  async start(port = this.#port) {
    if (!this.#tls) this.#ownedCa ??= createThrowawayCa();
    const { key, cert } = this.#tls ?? this.#ownedCa;
    const server = createServer({ key, cert }, (req, res) => void this.#handle(req, res));
    await new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => resolve());
    });
    const address = server.address();
    this.#port = typeof address === 'object' && address ? address.port : port;
    this.#server = server;
    return this;
  }

  async stop() {
    const server = this.#server;
    this.#server = undefined;
    if (server) {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(() => resolve()));
    }
    if (this.#ownedCa) rmSync(this.#ownedCa.dir, { recursive: true, force: true });
    this.#ownedCa = undefined;
  }

  /**
   * Registers a device waiting to be paired, as the back office does, and
   * returns its full pairing payload (the one a deep link carries).
   */
  issuePairingPayload({ ttlMs = PAIR_CODE_TTL_MS } = {}) {
    const pending = {
      deviceId: `dev-${randomUUID()}`,
      token: randomBytes(24).toString('base64url'),
      pairCode: newPairCode(),
      expiresAt: this.#now() + ttlMs,
      used: false,
    };
    this.#pending.push(pending);
    const { tenantId, tenantSlug, channel } = this.#tenant;
    return {
      pairEndpoint: `${this.pairingServiceOrigin}/device/v1/pair`,
      deviceId: pending.deviceId,
      token: pending.token,
      tenantId,
      tenantSlug,
      channel,
      services: this.services,
      pairCode: pending.pairCode,
      pairCodeExpiresAt: new Date(pending.expiresAt).toISOString(),
    };
  }

  /** A fresh six-digit code in the NNN-NNN form, valid for `ttlMs`. */
  issuePairCode(options) {
    return this.issuePairingPayload(options).pairCode;
  }

  /**
   * A ready `brenko://pair?qr=` link. Without `withPairCode` the payload has
   * no `pairCode`, so the shell pairs it in the payload format.
   */
  issueDeepLink({ withPairCode = true, ttlMs } = {}) {
    const payload = this.issuePairingPayload({ ttlMs });
    if (!withPairCode) delete payload.pairCode;
    const qr = Buffer.from(JSON.stringify(payload)).toString('base64');
    return `brenko://pair?qr=${encodeURIComponent(qr)}`;
  }

  /** Answers every pairing request with `status` (410 expired, 429 too many tries) until called with null. */
  refusePairing(status) {
    this.#refusal = status;
    return this;
  }

  /** The next heartbeat answer carries `name` as its pending command. */
  queueCommand(name) {
    this.#commands.push(name);
    return this;
  }

  /** Forgets every paired device: logins and heartbeats are refused from now on. */
  forgetDevices() {
    this.devices.clear();
    this.#tokens.clear();
    return this;
  }

  async #handle(req, res) {
    const chunks = [];
    for await (const chunk of req) chunks.push(chunk);
    const url = new URL(req.url ?? '/', this.origin);
    const raw = Buffer.concat(chunks).toString('utf8');
    let body = null;
    try {
      body = raw ? JSON.parse(raw) : null;
    } catch {
      body = undefined;
    }
    const request = { method: req.method ?? 'GET', path: url.pathname, query: Object.fromEntries(url.searchParams), headers: req.headers, body };
    this.requests.push(request);
    if (body === undefined) return send(res, 400, 'corpo não é JSON');
    try {
      const handler = this.#routes()[`${request.method} ${request.path}`];
      if (!handler) return send(res, 404, `no route for ${request.method} ${request.path}`);
      const [status, answer] = handler(request);
      send(res, status, answer);
    } catch (error) {
      send(res, 500, String(error));
    }
  }

  #routes() {
    const device = this.pairingServiceOrigin.slice(this.origin.length);
    return {
      [`POST ${device}/device/v1/pair`]: (request) => this.#pair(request.body ?? {}),
      [`POST ${device}/device/v1/auth/login`]: (request) => this.#login(request.body ?? {}),
      [`POST ${device}/device/v1/devices/me/heartbeat`]: (request) => this.#heartbeat(request),
      ['GET /__service/config-manager/api/identity']: (request) => this.#identity(request),
      ['GET /__service/mfe-registry-api/mfe-registry.json']: () => [200, { mfes: [] }],
    };
  }

  #pair(body) {
    if (this.#refusal !== null) return [this.#refusal, this.#refusal === 410 ? 'código expirado' : 'muitas tentativas'];
    const byCode = typeof body.pairCode === 'string';
    const pending = byCode
      ? this.#pending.find((entry) => entry.pairCode === body.pairCode)
      : this.#pending.find((entry) => entry.deviceId === body.deviceId);
    if (!pending) return [404, { message: 'aparelho ou código desconhecido' }];
    if (!byCode && pending.token !== body.pairingToken) return [401, { message: 'token de pareamento inválido' }];
    if (pending.used || this.#now() > pending.expiresAt) return [410, { message: 'código expirado' }];
    pending.used = true;
    const deviceSecret = randomBytes(32).toString('base64url');
    const { tenantId, tenantSlug, channel } = this.#tenant;
    this.devices.set(pending.deviceId, {
      deviceId: pending.deviceId,
      deviceSecret,
      tenantId,
      model: typeof body.model === 'string' ? body.model : undefined,
      hostIdentifier: typeof body.hostIdentifier === 'string' ? body.hostIdentifier : undefined,
      processedCommands: [],
    });
    const grant = { deviceId: pending.deviceId, deviceSecret };
    return [200, byCode ? { ...grant, tenantId, tenantSlug, channel, services: this.services } : grant];
  }

  #login(body) {
    const known = this.devices.get(body.deviceId);
    if (!known || known.deviceSecret !== body.deviceSecret) return [401, { message: 'credenciais do aparelho inválidas' }];
    const exp = Math.floor(this.#now() / 1000) + ACCESS_TOKEN_TTL_SEC;
    const token = accessToken({ sub: known.deviceId, tenantId: known.tenantId, exp });
    this.#tokens.set(token, known.deviceId);
    return [200, { accessToken: token, expiresIn: ACCESS_TOKEN_TTL_SEC }];
  }

  #bearerDevice(request) {
    const header = request.headers.authorization ?? '';
    const token = header.startsWith('Bearer ') ? header.slice('Bearer '.length) : '';
    const deviceId = this.#tokens.get(token);
    return deviceId === undefined ? undefined : this.devices.get(deviceId);
  }

  #heartbeat(request) {
    const known = this.#bearerDevice(request);
    if (!known) return [401, { message: 'aparelho não autorizado' }];
    if (typeof request.body?.processedCommand === 'string') known.processedCommands.push(request.body.processedCommand);
    const pendingCommand = this.#commands.shift();
    return [200, pendingCommand === undefined ? {} : { pendingCommand }];
  }

  #identity(request) {
    const known = this.#bearerDevice(request);
    if (!known) return [401, { message: 'token inválido' }];
    const { tenantId, channel } = request.query;
    const tenant = this.#tenant;
    if (tenantId !== tenant.tenantId || tenantId !== known.tenantId) return [404, { message: 'tenant desconhecido' }];
    if (channel !== tenant.channel && !tenant.channelAliases.includes(channel)) return [404, { message: 'canal sem layout' }];
    return [200, { themeId: tenant.themeId, layoutId: tenant.layoutId }];
  }
}
