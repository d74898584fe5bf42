// Validators for files the back end serves: a strong ETag from the bytes, and
// the answer to a conditional GET (RFC 9110 If-None-Match, weak comparison).
import { createHash } from 'node:crypto';

/**
 * A strong entity tag of `bytes`: a quoted SHA-256 prefix.
 * @param {Buffer | string} bytes
 */
export function etagOf(bytes) {
  return `"${createHash('sha256').update(bytes).digest('base64url').slice(0, 27)}"`;
}

/**
 * Whether the request's If-None-Match already names `etag` (or "*").
 * @param {import('../server.mjs').DemoRequest} request
 * @param {string} etag
 */
export function matchesIfNoneMatch(request, etag) {
  const header = request.headers['if-none-match'];
  if (typeof header !== 'string') return false;
  const bare = (tag) => tag.trim().replace(/^W\//, '');
  return header.split(',').some((tag) => tag.trim() === '*' || bare(tag) === bare(etag));
}

/**
 * A route answer for `body` with its ETag: 304 without a body when the
 * client's copy is current, else 200 with `headers`.
 * @param {import('../server.mjs').DemoRequest} request
 * @param {Buffer} body
 * @param {Record<string, string>} headers
 * @returns {import('../server.mjs').DemoAnswer}
 */
export function conditionalAnswer(request, body, headers) {
  const etag = etagOf(body);
  if (matchesIfNoneMatch(request, etag)) {
    // A 304 carries the validators and caching headers, never a body or its type.
    const kept = { ...headers, etag };
    delete kept['content-type'];
    return [304, Buffer.alloc(0), kept];
  }
  return [200, body, { ...headers, etag }];
}
