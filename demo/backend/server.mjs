// @ts-check
// The vendor back end as the shell relies on it, for `make run` (cli.mjs) and
// the end-to-end tests: one loopback HTTPS origin whose services map points
// back at itself. Each service lives in services/*.mjs and contributes routes
// and test controls; this file holds TLS, the route table, the request log
// and the device tokens every service checks. Plain ESM so that the CLI runs
// it without a TypeScript step; its types come from the JSDoc below, and
// server.d.mts is generated from them (scripts/demo-declarations.mjs).
import { randomBytes } from 'node:crypto';
import { rmSync } from 'node:fs';
import { createServer } from 'node:https';

import { compileRoute, sendAnswer } from './routes.mjs';
import { DEMO_TENANT } from './tenant.mjs';
import { createThrowawayCa } from './tls.mjs';
import { DEMO_SERVICES } from './services/index.mjs';

export { createThrowawayCa } from './tls.mjs';
export { DEMO_TENANT } from './tenant.mjs';
export { PAIR_CODE_TTL_MS } from './services/device.mjs';

/** @typedef {import('./tenant.mjs').DemoTenant} DemoTenant */

/** @typedef {{ key: Buffer; cert: Buffer; caFile: string }} DemoTls */

/**
 * One request as the services see it.
 * @typedef {{
 *   method: string;
 *   path: string;
 *   query: Record<string, string>;
 *   headers: import('node:http').IncomingHttpHeaders;
 *   body: unknown;
 *   rawBody: Buffer;
 * }} DemoRequest
 * `body` is the parsed JSON body, or null when there was none (or the body is not JSON).
 */

/**
 * `[status, body, headers?]`; a string body is sent as text, a Buffer as is, anything else as JSON.
 * @typedef {[number, unknown, Record<string, string>?]} DemoAnswer
 */

/**
 * @typedef {(request: DemoRequest, params: Record<string, string>, res: import('node:http').ServerResponse)
 *   => DemoAnswer | undefined | Promise<DemoAnswer | undefined>} DemoHandler
 */

/**
 * One entry of a service's route table: method, path pattern (`:name` segments) and handler.
 * @typedef {[method: string, pattern: string, handler: DemoHandler]} DemoRoute
 */

/**
 * A paired device.
 * @typedef {{
 *   deviceId: string;
 *   deviceSecret: string;
 *   secretDigest?: string;
 *   tenantId: string;
 *   model?: string;
 *   hostIdentifier?: string;
 *   processedCommands: string[];
 * }} DemoDevice
 */

/**
 * Each service's object by name: its routes and test controls.
 * @typedef {{ [Name in keyof typeof DEMO_SERVICES]: ReturnType<(typeof DEMO_SERVICES)[Name]> }} DemoServices
 */

/** @typedef {DemoServices['customers']} DemoCustomersService */
/** @typedef {DemoServices['assets']} DemoAssetsService */
/** @typedef {DemoServices['sales']} DemoSalesService */
/** @typedef {DemoServices['products']} DemoProductsService */
/** @typedef {DemoServices['shifts']} DemoShiftsService */

const DEFAULT_ACCESS_TOKEN_TTL_SEC = 60 * 60;
/** The largest request body read: uploads are capped at 512 KiB, everything else is far smaller. */
export const MAX_BODY_BYTES = 2 * 1024 * 1024;

/** @param {unknown} value */
const base64Url = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');

/**
 * An unsigned JWT-shaped token; the shell reads its claims, the demo checks it by lookup.
 * @param {Record<string, unknown>} claims
 * @returns {string}
 */
export function accessToken(claims) {
  return `${base64Url({ alg: 'none', typ: 'JWT' })}.${base64Url(claims)}.${randomBytes(16).toString('base64url')}`;
}

export class DemoBackend {
  /** @type {DemoRequest[]} Every request received: method, path, query, headers and the JSON body (or null). */
  requests = [];
  /** @type {Map<string, DemoDevice>} Devices by id, once paired. */
  devices = new Map();
  /** @type {DemoServices} Service objects by name (see services/index.mjs): their test controls. */
  service = /** @type {DemoServices} */ ({});
  /** @type {DemoTenant} */
  #tenant;
  /** @type {DemoTls | undefined} */
  #tls;
  /** @type {(DemoTls & { dir: string }) | undefined} */
  #ownedCa;
  /** @type {import('node:https').Server | undefined} */
  #server;
  #port = 0;
  /** @type {Array<{ method: string; match: (path: string) => Record<string, string> | null; handler: DemoHandler }>} */
  #routes = [];
  /** @type {Map<string, { deviceId: string; expiresAtMs: number }>} */
  #tokens = new Map();
  /** @type {() => number} */
  #now;
  /** @type {number} */
  #accessTokenTtlSec;
  /** @type {string | undefined} Where services that keep data across restarts (sales, shifts, products) write it; absent: memory only. */
  stateDir;

  /**
   * `tls`: `{ key, cert, caFile }` of a certificate for localhost (a throwaway
   * CA is made when absent). `now`: clock in milliseconds, for expiry tests.
   * `accessTokenTtlSec`: lifetime of device access tokens. `stateDir`: a
   * directory where the sales, shifts and catalogue survive a restart of the back end.
   * @param {{ tls?: DemoTls; tenant?: DemoTenant; now?: () => number; accessTokenTtlSec?: number; stateDir?: string }} [options]
   */
  constructor({ tls, tenant = DEMO_TENANT, now = Date.now, accessTokenTtlSec = DEFAULT_ACCESS_TOKEN_TTL_SEC, stateDir } = {}) {
    this.stateDir = stateDir;
    this.#tls = tls;
    this.#tenant = tenant;
    this.#now = now;
    this.#accessTokenTtlSec = accessTokenTtlSec;
    const services = /** @type {Record<string, { routes?: DemoRoute[] }>} */ (/** @type {unknown} */ (this.service));
    for (const [name, create] of Object.entries(DEMO_SERVICES)) {
      const service = /** @type {{ routes?: DemoRoute[] }} */ (create(this));
      services[name] = service;
      for (const [method, pattern, handler] of service.routes ?? []) this.route(method, pattern, handler);
    }
  }

  get origin() {
    return `https://localhost:${this.#port}`;
  }

  /** @returns {string | undefined} */
  get caFile() {
    return (this.#tls ?? this.#ownedCa)?.caFile;
  }

  /** What `SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN` is set to for code pairing. */
  get pairingServiceOrigin() {
    return `${this.origin}/__service/central`;
  }

  /** @returns {Record<string, string>} each service id's base URL, as the pairing hands them to a terminal */
  get services() {
    // Domain services (customers, …) add their own base URLs.
    const all = /** @type {Array<{ serviceUrls?: () => Record<string, string> }>} */ (Object.values(this.service));
    const domainServices = all.map((service) => service.serviceUrls?.() ?? {});
    return {
      'device-api': this.pairingServiceOrigin,
      'config-manager': `${this.origin}/__service/config-manager`,
      'mfe-registry-api': `${this.origin}/__service/mfe-registry-api`,
      'auth-api': `${this.origin}/__service/auth-api`,
      ...Object.assign({}, ...domainServices),
    };
  }

  get tenant() {
    return this.#tenant;
  }

  now() {
    return this.#now();
  }

  /**
   * Adds a route. `handler(request, params, res)` returns `[status, body, headers?]`
   * (or a promise of it), or undefined once it has answered `res` itself.
   * Later routes with the same pattern win, so a test can override a service.
   * @param {string} method
   * @param {string} pattern
   * @param {DemoHandler} handler
   */
  route(method, pattern, handler) {
    this.#routes.unshift({ method: method.toUpperCase(), match: compileRoute(pattern), handler });
    return this;
  }

  /**
   * Sets every device token's lifetime from now on (expiry tests).
   * @param {number} seconds
   */
  setAccessTokenTtl(seconds) {
    this.#accessTokenTtlSec = seconds;
    return this;
  }

  /**
   * A fresh access token for a paired device.
   * @param {DemoDevice} device
   */
  issueDeviceToken(device) {
    const expiresIn = this.#accessTokenTtlSec;
    const exp = Math.floor(this.#now() / 1000) + expiresIn;
    const token = accessToken({ sub: device.deviceId, tenantId: device.tenantId, exp });
    this.#tokens.set(token, { deviceId: device.deviceId, expiresAtMs: exp * 1000 });
    return { accessToken: token, expiresIn };
  }

  /**
   * The paired device a request's bearer token belongs to, or undefined (unknown or expired token).
   * @param {DemoRequest} request
   * @returns {DemoDevice | undefined}
   */
  bearerDevice(request) {
    const header = request.headers.authorization ?? '';
    const token = header.startsWith('Bearer ') ? header.slice('Bearer '.length) : '';
    const entry = this.#tokens.get(token);
    if (!entry || this.#now() >= entry.expiresAtMs) return undefined;
    return this.devices.get(entry.deviceId);
  }

  /** Lets every device token issued so far expire now; a device login issues new ones. */
  expireDeviceTokens() {
    const now = this.#now();
    for (const entry of this.#tokens.values()) entry.expiresAtMs = Math.min(entry.expiresAtMs, now);
    return this;
  }

  /** Forgets every paired device: logins and heartbeats are refused from now on. */
  forgetDevices() {
    this.devices.clear();
    this.#tokens.clear();
    return this;
  }

  /** Listens on 127.0.0.1 (`port` 0: a free port). */
  async start(port = this.#port) {
    const { key, cert } = this.#tls ?? (this.#ownedCa ??= createThrowawayCa());
    const server = createServer({ key, cert }, (req, res) => void this.#handle(req, res));
    await /** @type {Promise<void>} */ (
      new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve());
      })
    );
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
      await /** @type {Promise<void>} */ (new Promise((resolve) => server.close(() => resolve())));
    }
    if (this.#ownedCa) rmSync(this.#ownedCa.dir, { recursive: true, force: true });
    this.#ownedCa = undefined;
  }

  // Pairing controls kept on the back end itself for existing callers.
  /** @param {{ ttlMs?: number }} [options] */
  issuePairingPayload(options) {
    return this.service.device.issuePairingPayload(options);
  }

  /**
   * @param {{ ttlMs?: number }} [options]
   * @returns {string}
   */
  issuePairCode(options) {
    return this.service.device.issuePairCode(options);
  }

  /**
   * @param {{ withPairCode?: boolean; ttlMs?: number }} [options]
   * @returns {string}
   */
  issueDeepLink(options) {
    return this.service.device.issueDeepLink(options);
  }

  /** @param {410 | 429 | null} status */
  refusePairing(status) {
    this.service.device.refusePairing(status);
    return this;
  }

  /** @param {string} name */
  queueCommand(name) {
    this.service.device.queueCommand(name);
    return this;
  }

  /**
   * @param {import('node:http').IncomingMessage} req
   * @param {import('node:http').ServerResponse} res
   */
  async #handle(req, res) {
    const chunks = [];
    let size = 0;
    // Past the bound the rest is read and dropped: memory stays bounded and the client still gets the answer.
    for await (const chunk of req) {
      size += chunk.length;
      if (size <= MAX_BODY_BYTES) chunks.push(chunk);
    }
    if (size > MAX_BODY_BYTES) return sendAnswer(res, 413, { message: 'Corpo da requisição grande demais' });
    const url = new URL(req.url ?? '/', this.origin);
    const rawBody = Buffer.concat(chunks);
    // Uploads (multipart, octet-stream, images) keep only their bytes; anything else must be JSON.
    const type = req.headers['content-type'] ?? '';
    const isJson = !/^(multipart\/|application\/octet-stream|image\/)/i.test(type);
    let body = null;
    if (isJson) {
      try {
        body = rawBody.length ? JSON.parse(rawBody.toString('utf8')) : null;
      } catch {
        body = undefined;
      }
    }
    /** @type {DemoRequest} */
    const request = {
      method: req.method ?? 'GET',
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      headers: req.headers,
      body,
      rawBody,
    };
    this.requests.push(request);
    if (body === undefined) return sendAnswer(res, 400, 'corpo não é JSON');
    try {
      for (const route of this.#routes) {
        if (route.method !== request.method) continue;
        const params = route.match(request.path);
        if (!params) continue;
        const answer = await route.handler(request, params, res);
        if (answer) sendAnswer(res, answer[0], answer[1], answer[2]);
        return;
      }
      sendAnswer(res, 404, `no route for ${request.method} ${request.path}`);
    } catch (error) {
      sendAnswer(res, 500, String(error));
    }
  }
}
