// Who calls a till service: a paired terminal (its device token), a logged-in
// operator (a session the auth service issued and still honours), or a
// JWT-shaped operator token the demo does not know. The last is the demo's
// leniency, the same the customers domain grants: enough to read the shop's
// public data (catalogue, promotions, PIX merchant), never to change
// anything, sell, or read the supervisors' hashes. No token, or one that is
// not even JWT-shaped, is 401.

/**
 * The `sub` claim of a JWT-shaped token, or null.
 * @param {string} token
 * @returns {string | null}
 */
function tokenSubject(token) {
  try {
    const claims = JSON.parse(Buffer.from(token.split('.')[1] ?? '', 'base64url').toString('utf8'));
    return typeof claims?.sub === 'string' && claims.sub !== '' ? claims.sub : null;
  } catch {
    return null;
  }
}

/**
 * `{ device }`, `{ operator }`, `{ unverified: sub }`, or null.
 * @param {import('../server.mjs').DemoBackend} backend
 * @param {import('../server.mjs').DemoRequest} request
 */
export function callerOf(backend, request) {
  const operator = backend.service.auth.bearerOperator(request);
  if (operator) return { operator };
  const device = backend.bearerDevice(request);
  if (device) return { device };
  const header = request.headers.authorization ?? '';
  const sub = header.startsWith('Bearer ') ? tokenSubject(header.slice('Bearer '.length)) : null;
  return sub === null ? null : { unverified: sub };
}

/**
 * A terminal's or a live operator session's caller, or the answer refusing anyone else.
 * @param {import('../server.mjs').DemoBackend} backend
 * @param {import('../server.mjs').DemoRequest} request
 */
export function trustedCallerOf(backend, request) {
  const caller = callerOf(backend, request);
  if (!caller) return { answer: [401, { message: 'Sessão expirada: entre novamente' }] };
  if (caller.unverified !== undefined) return { answer: [403, { message: 'Sessão do operador não reconhecida pela central: entre novamente' }] };
  return { caller };
}

/**
 * The operator a terminal names in a body (`operatorId`), or undefined.
 * @param {import('../server.mjs').DemoBackend} backend
 * @param {unknown} operatorId
 */
export function namedOperator(backend, operatorId) {
  return typeof operatorId === 'string' ? backend.service.auth.operatorById(operatorId) : undefined;
}

/**
 * The request body when it is a JSON object, else an empty object.
 * @param {import('../server.mjs').DemoRequest} request
 * @returns {Record<string, unknown>}
 */
export const bodyObject = (request) => (typeof request.body === 'object' && request.body !== null && !Array.isArray(request.body) ? request.body : {});
