// @ts-check
// Route patterns of the demo back end: "/customers/:id" style, exact segment
// count, parameters percent-decoded.

/**
 * Compiles `pattern` into a matcher returning the parameters, or null.
 * @param {string} pattern
 * @returns {(path: string) => Record<string, string> | null}
 */
export function compileRoute(pattern) {
  const segments = pattern.split('/');
  return (path) => {
    const parts = path.split('/');
    if (parts.length !== segments.length) return null;
    /** @type {Record<string, string>} */
    const params = {};
    for (let i = 0; i < segments.length; i += 1) {
      const segment = segments[i] ?? '';
      if (segment.startsWith(':')) {
        try {
          params[segment.slice(1)] = decodeURIComponent(parts[i] ?? '');
        } catch {
          return null;
        }
      } else if (segment !== parts[i]) {
        return null;
      }
    }
    return params;
  };
}

/**
 * Sends `body`: a string as text, a Buffer as it is, anything else as JSON.
 * @param {import('node:http').ServerResponse} res
 * @param {number} status
 * @param {unknown} body
 * @param {Record<string, string>} [headers]
 */
export function sendAnswer(res, status, body, headers = {}) {
  if (res.headersSent) return;
  if (typeof body === 'string') {
    res.writeHead(status, { 'content-type': 'text/plain; charset=utf-8', ...headers }).end(body);
  } else if (Buffer.isBuffer(body)) {
    res.writeHead(status, headers).end(body);
  } else {
    res.writeHead(status, { 'content-type': 'application/json', ...headers }).end(JSON.stringify(body));
  }
}
