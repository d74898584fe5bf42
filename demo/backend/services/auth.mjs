// Operator login of the "auth-api" service: the login micro-frontend posts the
// operator's user name and password and receives an authentication session
// whose access token carries the operator's permissions. Only a paired
// terminal (a valid device token) may log an operator in.
import { createHash, randomBytes, timingSafeEqual } from 'node:crypto';

import { accessToken } from '../server.mjs';

const OPERATOR_TOKEN_TTL_SEC = 8 * 60 * 60;
// A refresh token outlives a working day (two shifts) and no more: a till left
// signed in overnight asks for the password in the morning.
const REFRESH_TOKEN_TTL_SEC = 16 * 60 * 60;
const digest = (text) => createHash('sha256').update(String(text), 'utf8').digest();

/**
 * The demo bakery's operators: a manager, who supervises the till
 * ("pdv.gerencia": cancellations above the limit, the day's closing) with her
 * own supervisor code, and a cashier without cancellation or reports.
 */
export const DEMO_OPERATORS = [
  {
    id: 'op-ana',
    username: 'ana',
    password: '1234',
    name: 'Ana Souza',
    email: 'ana@padaria-demo.localhost',
    roles: ['gerente'],
    permissions: ['pdv.venda', 'pdv.cancelamento', 'pdv.relatorios', 'pdv.gerencia'],
    supervisorCode: '482915',
  },
  {
    id: 'op-bruno',
    username: 'bruno',
    password: '4321',
    name: 'Bruno Lima',
    email: 'bruno@padaria-demo.localhost',
    roles: ['operador'],
    permissions: ['pdv.venda'],
  },
];

/** @param {import('../server.mjs').DemoBackend} backend */
export function authService(backend) {
  const operators = new Map(DEMO_OPERATORS.map((operator) => [operator.username, { ...operator, passwordDigest: digest(operator.password) }]));
  /** @type {Map<string, { operatorId: string; deviceId: string | undefined; expiresAtMs: number }>} */
  const sessions = new Map();
  /** @type {Map<string, { username: string; deviceId: string | undefined; expiresAtMs: number }>} */
  const refreshTokens = new Map();
  const prefix = '/__service/auth-api/auth/v1';
  let tokenTtlSec = OPERATOR_TOKEN_TTL_SEC;
  let refreshes = 0;

  /** A session of `operator` on the terminal `deviceId` (the till whose shift it works in). */
  function issueSession(operator, deviceId) {
    const exp = Math.floor(backend.now() / 1000) + tokenTtlSec;
    const token = accessToken({ sub: operator.id, tenantId: backend.tenant.tenantId, exp, permissions: operator.permissions, roles: operator.roles });
    const refreshToken = randomBytes(24).toString('base64url');
    sessions.set(token, { operatorId: operator.id, deviceId, expiresAtMs: exp * 1000 });
    refreshTokens.set(refreshToken, { username: operator.username, deviceId, expiresAtMs: backend.now() + REFRESH_TOKEN_TTL_SEC * 1000 });
    return {
      accessToken: token,
      refreshToken,
      expiresIn: tokenTtlSec,
      refreshExpiresIn: REFRESH_TOKEN_TTL_SEC,
      user: {
        id: operator.id,
        username: operator.username,
        email: operator.email,
        tenantId: backend.tenant.tenantId,
        roles: operator.roles,
        permissions: operator.permissions,
        mfaEnrolled: false,
        emailVerified: true,
        attributes: { name: operator.name },
      },
    };
  }

  /** @param {import('../server.mjs').DemoRequest} request */
  function login(request) {
    const device = backend.bearerDevice(request);
    if (!device) return [401, { message: 'Terminal não autorizado' }];
    const { username, password } = request.body ?? {};
    const operator = typeof username === 'string' ? operators.get(username.trim().toLowerCase()) : undefined;
    const given = digest(typeof password === 'string' ? password : '');
    if (!operator || !timingSafeEqual(given, operator.passwordDigest)) return [401, { message: 'Usuário ou senha inválidos' }];
    return [200, issueSession(operator, device.deviceId)];
  }

  /** @param {import('../server.mjs').DemoRequest} request */
  function refresh(request) {
    const given = request.body?.refreshToken;
    const held = typeof given === 'string' ? refreshTokens.get(given) : undefined;
    // A refresh token is used once: the answer carries the next one.
    if (held) refreshTokens.delete(given);
    if (!held || backend.now() >= held.expiresAtMs) return [401, { message: 'Sessão expirada' }];
    refreshes += 1;
    return [200, issueSession(operators.get(held.username), held.deviceId)];
  }

  /** @param {import('../server.mjs').DemoRequest} request */
  function logout(request) {
    const header = request.headers.authorization ?? '';
    sessions.delete(header.replace(/^Bearer /, ''));
    return [204, ''];
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      ['POST', `${prefix}/login`, login],
      ['POST', `${prefix}/refresh`, refresh],
      ['POST', `${prefix}/logout`, logout],
    ],
    /**
     * Sessions issued from now on last `seconds` (tests of the token refresh).
     * @param {number} seconds
     */
    setTokenTtl(seconds) {
      tokenTtlSec = seconds;
    },
    /** Every refresh token issued so far is refused from now on (tests of a refused refresh). */
    revokeRefreshTokens() {
      refreshTokens.clear();
    },
    /** How many refreshes the service has granted. */
    refreshCount: () => refreshes,
    /**
     * The operator with this id, or undefined.
     * @param {string} id
     */
    operatorById(id) {
      return DEMO_OPERATORS.find((operator) => operator.id === id);
    },
    /**
     * The terminal the operator of a request's bearer token logged in on, or undefined.
     * @param {import('../server.mjs').DemoRequest} request
     */
    bearerDeviceId(request) {
      const header = request.headers.authorization ?? '';
      const session = sessions.get(header.startsWith('Bearer ') ? header.slice(7) : '');
      return session && backend.now() < session.expiresAtMs ? session.deviceId : undefined;
    },
    /**
     * The operator a request's bearer token belongs to, or undefined.
     * @param {import('../server.mjs').DemoRequest} request
     */
    bearerOperator(request) {
      const header = request.headers.authorization ?? '';
      const session = sessions.get(header.startsWith('Bearer ') ? header.slice(7) : '');
      if (!session || backend.now() >= session.expiresAtMs) return undefined;
      return DEMO_OPERATORS.find((operator) => operator.id === session.operatorId);
    },
  };
}
