import type { PairedIdentity } from '@mfe/pairing';

import type { DeviceTokenAnswer, HeartbeatAnswer, PairingHost } from '../platform/host/pairing';

type Operation = keyof PairingHost;

/** The host's pairing for tests: what it stores, and answers the test sets. */
export class FakePairingHost implements PairingHost {
  stored: PairedIdentity | null = null;
  storedOperatorToken: string | null = null;
  recovered: string | null = null;
  readonly calls: string[] = [];
  pairAnswer: (endpoint: string, payload: Record<string, unknown>, link?: string) => Promise<PairedIdentity> = () =>
    Promise.reject(new Error('pair not scripted'));
  tokenAnswer: DeviceTokenAnswer = { outcome: 'unavailable', message: 'not scripted', status: 0 };
  heartbeatAnswer: HeartbeatAnswer = { status: 200, contentType: 'application/json', body: '{}' };
  /** Whether a removal is honoured (the service asked for it). */
  removalAllowed = true;
  private readonly failures = new Set<Operation>();

  fail(operation: Operation): this {
    this.failures.add(operation);
    return this;
  }

  private enter(operation: Operation): void {
    this.calls.push(operation);
    if (this.failures.has(operation)) throw new Error(`${operation} falhou`);
  }

  async identity() {
    this.enter('identity');
    return { identity: this.stored, recovered: this.recovered };
  }
  async pair(endpoint: string, payload: Record<string, unknown>, link?: string) {
    this.enter('pair');
    const identity = await this.pairAnswer(endpoint, payload, link);
    this.stored = identity;
    return identity;
  }
  async deviceToken() {
    this.enter('deviceToken');
    const answer = this.tokenAnswer;
    if (answer.outcome === 'renewed' && this.stored) {
      this.stored = { ...this.stored, credentials: { ...this.stored.credentials, accessToken: answer.accessToken } };
    }
    return answer;
  }
  async heartbeat() {
    this.enter('heartbeat');
    return this.heartbeatAnswer;
  }
  async remove() {
    this.enter('remove');
    if (!this.removalAllowed) throw new Error('pareamento mantido');
    this.stored = null;
    this.storedOperatorToken = null;
  }
  async operatorToken() {
    this.enter('operatorToken');
    return this.storedOperatorToken;
  }
  async saveOperatorToken(token: string) {
    this.enter('saveOperatorToken');
    this.storedOperatorToken = token;
  }
  async clearOperatorToken() {
    this.enter('clearOperatorToken');
    this.storedOperatorToken = null;
  }
}
