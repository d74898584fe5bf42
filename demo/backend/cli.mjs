#!/usr/bin/env node
// The demo vendor back end on https://localhost:PORT with a throwaway CA.
//
//   node demo/backend/cli.mjs --port 8443 --state-file build/dev/demo-backend.json [--state-dir build/dev/demo-data]
//
// With --state-dir the paired terminals, sales, shifts and catalogue are kept there across runs.
// Writes { origin, pairingServiceOrigin, caFile, pid } to the state file once
// it listens, prints a fresh pairing code and a ready deep link, prints new
// ones on SIGUSR1, and stops on SIGTERM or SIGINT (removing the state file).
import { rmSync, writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { DemoBackend, PAIR_CODE_TTL_MS } from './server.mjs';
import { DEMO_OPERATORS } from './services/auth.mjs';

function fail(message) {
  process.stderr.write(`demo-backend: ${message}\n`);
  process.exit(2);
}

let options;
try {
  ({ values: options } = parseArgs({
    options: { port: { type: 'string', default: '0' }, 'state-file': { type: 'string' }, 'state-dir': { type: 'string' } },
    strict: true,
  }));
} catch (error) {
  fail(error.message);
}
const port = Number(options.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`--port must be a TCP port, not "${options.port}"`);
const stateFile = options['state-file'];

const backend = new DemoBackend(options['state-dir'] ? { stateDir: options['state-dir'] } : {});
try {
  await backend.start(port);
} catch (error) {
  await backend.stop();
  fail(`cannot listen on port ${port}: ${error.message}`);
}

if (stateFile) {
  const state = { origin: backend.origin, pairingServiceOrigin: backend.pairingServiceOrigin, caFile: backend.caFile, pid: process.pid };
  writeFileSync(stateFile, `${JSON.stringify(state, null, 2)}\n`);
}

function printPairing() {
  const minutes = PAIR_CODE_TTL_MS / 60000;
  process.stdout.write(
    `pairing code: ${backend.issuePairCode()} (valid for ${minutes} minutes)\n` +
      `deep link:    ${backend.issueDeepLink()}\n`,
  );
}

process.stdout.write(
  `demo back end on ${backend.origin}\n` +
    `pairing service origin: ${backend.pairingServiceOrigin}\n` +
    `CA certificate: ${backend.caFile}\n`,
);
printPairing();
process.stdout.write(
  `operators:    ${DEMO_OPERATORS.map((operator) => `${operator.username} / ${operator.password} (${operator.permissions.join(', ')})`).join('; ')}\n`,
);
process.stdout.write(
  `supervisors:  ${DEMO_OPERATORS.filter((operator) => operator.supervisorCode).map((operator) => `${operator.username}: code ${operator.supervisorCode}`).join('; ')}\n`,
);
process.stdout.write(`(kill -USR1 ${process.pid} prints a new code and link)\n`);

process.on('SIGUSR1', printPairing);

let stopping = false;
async function shutdown() {
  if (stopping) return;
  stopping = true;
  if (stateFile) rmSync(stateFile, { force: true });
  await backend.stop();
  process.exit(0);
}
process.on('SIGTERM', shutdown);
process.on('SIGINT', shutdown);
