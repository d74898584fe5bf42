// Runs in the host's private script world, in the top frame of the
// application's own page only. It relays calls posted by the page itself to
// the host and answers each on the port the call brought, so that no other
// listener of the window reads the answer; a call without a port, or from any
// other window (an iframe, a popup), is ignored. Host events are posted to the window. Bytes (typed arrays, array buffers) among the
// top-level members of a call, and anywhere in an answer, travel as
// {"$bytes": base64}: the native reply path would otherwise rebuild them
// element by element. Arguments and answers cross as JSON text: one string is
// far cheaper to carry between the processes than the graph of objects it writes.
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brenkoHost;
  if (!handler) return;
  const origin = window.location.origin;
  const broadcast = (message) => window.postMessage(message, origin);

  const CHUNK = 0x8000;
  const toBase64 = (bytes) => {
    if (typeof bytes.toBase64 === 'function') return bytes.toBase64();
    let binary = '';
    for (let i = 0; i < bytes.length; i += CHUNK) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + CHUNK));
    return btoa(binary);
  };
  const fromBase64 = (text) => {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const asBytes = (value) => {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  };
  // Text crosses to the host as JSON, which cannot carry a lone surrogate (a
  // string cut in the middle of an emoji): each becomes U+FFFD, so the call
  // still goes through.
  const wellFormed = (text) =>
    typeof text.toWellFormed === 'function'
      ? text.toWellFormed()
      : text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
  const wellFormedValue = (value) => {
    if (typeof value === 'string') return wellFormed(value);
    if (Array.isArray(value)) return value.map(wellFormedValue);
    if (value === null || typeof value !== 'object' || asBytes(value)) return value;
    const out = {};
    for (const [name, member] of Object.entries(value)) out[wellFormed(name)] = wellFormedValue(member);
    return out;
  };
  const encodeArgs = (args) => {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return wellFormedValue(args);
    const out = {};
    for (const [name, value] of Object.entries(args)) {
      const bytes = asBytes(value);
      out[wellFormed(name)] = bytes ? { $bytes: toBase64(bytes) } : wellFormedValue(value);
    }
    return out;
  };
  const decodeValue = (value) => {
    if (value === null || typeof value !== 'object') return value;
    if (!Array.isArray(value) && typeof value.$bytes === 'string' && Object.keys(value).length === 1) return fromBase64(value.$bytes);
    for (const [name, member] of Object.entries(value)) {
      if (member !== null && typeof member === 'object') value[name] = decodeValue(member);
    }
    return value;
  };

  window.addEventListener('message', (event) => {
    if (event.source !== window || event.origin !== origin) return;
    const data = event.data;
    if (data === null || typeof data !== 'object' || data.type !== 'brenko:invoke') return;
    const port = event.ports && event.ports[0];
    if (!port) return;
    const reply = (message) => {
      port.postMessage(message);
      port.close();
    };
    Promise.resolve()
      .then(() => {
        // The page sends arguments as JSON text when they hold no bytes.
        const args = typeof data.argsJson === 'string' ? JSON.parse(data.argsJson) : data.args;
        return handler.postMessage({ cmd: wellFormed(String(data.cmd)), args: JSON.stringify(encodeArgs(args === undefined ? {} : args)) });
      })
      .then(
        (value) => reply({ ok: true, value: decodeValue(JSON.parse(value)) }),
        (error) => reply({ ok: false, error: String((error && error.message) || error) }),
      );
  });
  window.__brenkoHostEvent = (name, payload) => broadcast({ type: 'brenko:event', name, payload });
})();
