// @ts-check
// A supervisor's code checked without the code: PBKDF2-SHA256 with a salt of
// its own per supervisor and many iterations, through Web Crypto, which both
// the till's page and Node have. The back end hands a paired terminal only
// these records, so an offline till can check a code it never stores.

/** OWASP's figure for PBKDF2-HMAC-SHA256. */
export const SUPERVISOR_HASH_ITERATIONS = 600_000;
const HASH_BITS = 256;
const MAX_ITERATIONS = 5_000_000;

/**
 * @typedef {{
 *   supervisorId: string;
 *   name: string;
 *   algorithm: 'PBKDF2-SHA256';
 *   iterations: number;
 *   salt: string;
 *   hash: string;
 * }} SupervisorHash
 * `salt` and `hash` in base64.
 */

/** @param {Uint8Array} bytes */
const toBase64 = (bytes) => btoa(String.fromCharCode(...bytes));

/** @param {string} text */
function fromBase64(text) {
  const binary = atob(text);
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
}

/**
 * The base64 PBKDF2-SHA256 of a code.
 * @param {string} code
 * @param {string} saltBase64
 * @param {number} iterations
 * @returns {Promise<string>}
 */
export async function hashSupervisorCode(code, saltBase64, iterations = SUPERVISOR_HASH_ITERATIONS) {
  if (!Number.isInteger(iterations) || iterations < 1 || iterations > MAX_ITERATIONS) throw new RangeError('iterações inválidas');
  const material = await crypto.subtle.importKey('raw', new TextEncoder().encode(code), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: fromBase64(saltBase64), iterations },
    material,
    HASH_BITS,
  );
  return toBase64(new Uint8Array(bits));
}

/**
 * Whether `code` is the supervisor's. A malformed record never matches.
 * @param {string} code
 * @param {SupervisorHash} record
 * @returns {Promise<boolean>}
 */
export async function verifySupervisorCode(code, record) {
  if (typeof code !== 'string' || code.length === 0 || code.length > 64) return false;
  if (record?.algorithm !== 'PBKDF2-SHA256' || typeof record.salt !== 'string' || typeof record.hash !== 'string') return false;
  let expected;
  let actual;
  try {
    expected = fromBase64(record.hash);
    actual = fromBase64(await hashSupervisorCode(code, record.salt, record.iterations));
  } catch {
    return false;
  }
  if (expected.length !== actual.length) return false;
  let difference = 0;
  for (let i = 0; i < expected.length; i += 1) difference |= (expected[i] ?? 0) ^ (actual[i] ?? 0);
  return difference === 0;
}
