import { buildCodePairPayload } from '@mfe/shell-desktop/runtime/pairing/qrScanner';
import type { DemoBackend } from '../../demo/backend/server.mjs';

// A terminal talking to the demo back end the way the host does: paired by
// code, logged in with its device secret, operators logged in through it.
// Callers stub the global fetch with one that trusts the back end's CA.

const postJson = (url: string, body: unknown, headers: Record<string, string> = {}) =>
  fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json', ...headers }, body: JSON.stringify(body) });

/** Pairs a device by code and logs it in; gives its access token. */
export async function pairDemoDevice(backend: DemoBackend, hostIdentifier = 'caixa-01'): Promise<string> {
  const qr = buildCodePairPayload(backend.issuePairCode(), 'Tavrion Desktop (Desktop)', backend.pairingServiceOrigin);
  const paired = await postJson(qr.endpoint, { pairCode: qr.payload.pairCode, model: qr.payload.model, hostIdentifier });
  if (paired.status !== 200) throw new Error(`pairing answered ${paired.status}`);
  const grant = (await paired.json()) as { deviceId: string; deviceSecret: string };
  const login = await postJson(`${backend.services['device-api']}/device/v1/auth/login`, grant);
  if (login.status !== 200) throw new Error(`device login answered ${login.status}`);
  return ((await login.json()) as { accessToken: string }).accessToken;
}

/** Logs an operator in through a paired device; gives the operator's access token. */
export async function loginDemoOperator(backend: DemoBackend, deviceToken: string, username: string, password: string): Promise<string> {
  const answer = await postJson(`${backend.origin}/__service/auth-api/auth/v1/login`, { username, password }, { Authorization: `Bearer ${deviceToken}` });
  if (answer.status !== 200) throw new Error(`operator login answered ${answer.status}`);
  return ((await answer.json()) as { accessToken: string }).accessToken;
}

export interface DemoAnswerOf<T> {
  status: number;
  body: T;
}

/** One JSON call with a bearer token; the body is parsed when there is one. */
export async function callDemo<T = Record<string, unknown>>(
  url: string,
  token: string | null,
  { method = 'GET', body, headers = {} }: { method?: string; body?: unknown; headers?: Record<string, string> } = {},
): Promise<DemoAnswerOf<T>> {
  const response = await fetch(url, {
    method,
    headers: { ...(body === undefined ? {} : { 'Content-Type': 'application/json' }), ...(token ? { Authorization: `Bearer ${token}` } : {}), ...headers },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
  const text = await response.text();
  return { status: response.status, body: (text === '' ? null : JSON.parse(text)) as T };
}
