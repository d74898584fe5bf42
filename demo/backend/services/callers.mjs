// Who calls a till service: a paired terminal (its device token) or a logged-in
// operator (an operator token the auth service issued and still honours).
// Tokens are checked by lookup, never by reading their claims.

/** `{ device }`, `{ operator }` or null for an unknown or expired token. */
export function callerOf(backend, request) {
  const operator = backend.service.auth.bearerOperator(request);
  if (operator) return { operator };
  const device = backend.bearerDevice(request);
  return device ? { device } : null;
}

/** The operator a terminal names in a body (`operatorId`), or undefined. */
export function namedOperator(backend, operatorId) {
  return typeof operatorId === 'string' ? backend.service.auth.operatorById(operatorId) : undefined;
}

/** The request body when it is a JSON object, else an empty object. */
export const bodyObject = (request) => (typeof request.body === 'object' && request.body !== null && !Array.isArray(request.body) ? request.body : {});
