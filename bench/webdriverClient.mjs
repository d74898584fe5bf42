// The few WebDriver calls the start-up benchmarks make, over plain fetch.
import { createServer } from 'node:net';

/** A TCP port nothing listens on right now, for a driver of one run. */
export const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

/** One WebDriver command against the driver at `base`; its `value`, or an error with the driver's own. */
export async function wd(base, method, url, body) {
  const response = await fetch(base + url, {
    method,
    headers: body ? { 'content-type': 'application/json' } : undefined,
    body: body ? JSON.stringify(body) : undefined,
  });
  const json = await response.json();
  if (!response.ok) throw new Error(JSON.stringify(json.value));
  return json.value;
}
