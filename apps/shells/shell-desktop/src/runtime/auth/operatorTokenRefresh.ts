/**
 * `renewed`: the service answered with a new authentication session.
 * `refused`: the service refused the refresh token (the operator must sign in
 * again). `unavailable`: no answer, or one that says nothing about the token
 * (network, timeout, 5xx, 429): try again later.
 */
export type RefreshOutcome = { kind: 'renewed'; session: unknown } | { kind: 'refused'; status: number } | { kind: 'unavailable'; reason: string };

/** Statuses by which an auth service refuses a refresh token. */
const REFUSAL_STATUSES = [400, 401, 403];
export const REFRESH_TIMEOUT_MS = 15_000;

export interface OperatorTokenRefreshOptions {
  /** Base URL of the "auth-api" service, read at each call; none when the identity lacks it. */
  authUrl: () => string | undefined;
  fetch?: typeof fetch;
  /** Told whether the service answered at all. */
  onReachability?: (reached: boolean) => void;
  timeoutMs?: number;
}

/** POST "<auth-api>/auth/v1/refresh" with the refresh token, without the operator's bearer token. */
export function createOperatorTokenRefresh({
  authUrl,
  fetch: send = (input, init) => fetch(input, init),
  onReachability,
  timeoutMs = REFRESH_TIMEOUT_MS,
}: OperatorTokenRefreshOptions): (refreshToken: string) => Promise<RefreshOutcome> {
  return async (refreshToken) => {
    const base = authUrl();
    if (!base) return { kind: 'unavailable', reason: 'serviço "auth-api" não configurado' };
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    let response: Response;
    try {
      response = await send(`${base.replace(/\/+$/, '')}/auth/v1/refresh`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ refreshToken }),
        signal: controller.signal,
      });
    } catch (error) {
      onReachability?.(false);
      return { kind: 'unavailable', reason: controller.signal.aborted ? `sem resposta em ${Math.round(timeoutMs / 1000)} s` : String(error) };
    } finally {
      clearTimeout(timer);
    }
    onReachability?.(true);
    if (REFUSAL_STATUSES.includes(response.status)) return { kind: 'refused', status: response.status };
    if (!response.ok) return { kind: 'unavailable', reason: `HTTP ${response.status}` };
    try {
      return { kind: 'renewed', session: await response.json() };
    } catch {
      return { kind: 'unavailable', reason: 'resposta sem JSON' };
    }
  };
}
