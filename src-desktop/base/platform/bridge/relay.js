// Runs in the host's private script world, in the top frame of the
// application's own page only. It relays calls posted by the page itself to
// the host and posts the answers back; messages from any other window (an
// iframe, a popup) are ignored. Bytes (typed arrays, array buffers) among the
// top-level members of a call, and anywhere in an answer, travel as
// {"$bytes": base64}: the native reply path would otherwise rebuild them
// element by element.
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brenkoHost;
  if (!handler) return;
  const origin = window.location.origin;
  const reply = (message) => window.postMessage(message, origin);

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
  const encodeArgs = (args) => {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return args;
    const out = {};
    for (const [name, value] of Object.entries(args)) {
      const bytes = asBytes(value);
      out[name] = bytes ? { $bytes: toBase64(bytes) } : value;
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
    const id = data.id;
    Promise.resolve()
      .then(() => handler.postMessage({ cmd: String(data.cmd), args: encodeArgs(data.args === undefined ? {} : data.args) }))
      .then(
        (value) => reply({ type: 'brenko:reply', id, ok: true, value: decodeValue(value) }),
        (error) => reply({ type: 'brenko:reply', id, ok: false, error: String((error && error.message) || error) }),
      );
  });
  window.__brenkoHostEvent = (name, payload) => reply({ type: 'brenko:event', name, payload });
})();
