// Runs in the host's private script world, in the top frame of the
// application's own page only. It relays calls posted by the page itself to
// the host and posts the answers back; messages from any other window (an
// iframe, a popup) are ignored.
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brenkoHost;
  if (!handler) return;
  const origin = window.location.origin;
  const reply = (message) => window.postMessage(message, origin);
  window.addEventListener('message', (event) => {
    if (event.source !== window || event.origin !== origin) return;
    const data = event.data;
    if (data === null || typeof data !== 'object' || data.type !== 'brenko:invoke') return;
    const id = data.id;
    Promise.resolve()
      .then(() => handler.postMessage({ cmd: String(data.cmd), args: data.args === undefined ? {} : data.args }))
      .then(
        (value) => reply({ type: 'brenko:reply', id, ok: true, value }),
        (error) => reply({ type: 'brenko:reply', id, ok: false, error: String((error && error.message) || error) }),
      );
  });
  window.__brenkoHostEvent = (name, payload) => reply({ type: 'brenko:event', name, payload });
})();
