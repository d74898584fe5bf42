/**
 * What an attempt's outcome means for its operation:
 * - `delivered`: the back end took it (2xx); its answer is kept;
 * - `retry`: try again later (time-outs, throttling, server faults, no answer);
 * - `park`: refused by the back end's rules; kept for support, the stream goes on;
 * - `credentials`: the device's credentials were refused; wait for valid ones, never park.
 */
export type AttemptClass = 'delivered' | 'retry' | 'park' | 'credentials';

/** No answer at all (network failure or time-out) is `null`. */
export function classifyAnswer(status: number | null): AttemptClass {
  if (status === null) return 'retry';
  if (status >= 200 && status < 300) return 'delivered';
  if (status === 401 || status === 403) return 'credentials';
  // 404 is what a gateway says while the service is being redeployed: it says nothing of the operation.
  if (status === 404 || status === 408 || status === 425 || status === 429) return 'retry';
  if (status >= 400 && status < 500) return 'park';
  return 'retry';
}
