import { backoffDelay, retryAfterDelay, type BackoffPolicy } from './backoff';
import { classifyAnswer } from './classifyAnswer';
import type { OutboxRow, OutboxStore } from './outboxStore';

/** The answer of one attempt, as the sender needs it. */
export interface AttemptAnswer {
  status: number;
  retryAfter: string | null;
  text: string;
}

export interface DeliveryRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string;
  signal: AbortSignal;
}

/** Sends one request; rejects when no answer came (network failure, abort). */
export type DeliverFn = (request: DeliveryRequest) => Promise<AttemptAnswer>;

export interface SenderDeps {
  store: OutboxStore;
  deliver: DeliverFn;
  /** Base URL of a service id, or undefined while it is not known. */
  resolveService: (service: string) => string | undefined;
  /** The device's access token, or null while there is none. */
  getToken: () => string | null;
  /** Told when the back end refused the credentials (so that they can be renewed). */
  onCredentialsRefused: () => void;
  /** Told after every change of an operation's state. */
  onChange: () => void;
  /** Told when the store failed under the loop; the loop goes on after a back-off. */
  onError: (error: unknown) => void;
  backoff: BackoffPolicy;
  attemptTimeoutMs: number;
  now: () => number;
  random: () => number;
}

/** Longest stored answer or error text: a back end's HTML page must not fill the disk. */
const MAX_TEXT = 4096;
const MAX_ERROR = 300;

function backEndMessage(text: string, status: number): string {
  let message = '';
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed === 'object' && parsed !== null) {
      const field = (parsed as { message?: unknown; error?: unknown }).message ?? (parsed as { error?: unknown }).error;
      if (typeof field === 'string') message = field;
    }
  } catch {
    message = /<html/i.test(text) ? '' : text;
  }
  const clean = message.replace(/[\u0000-\u001f\u007f]+/g, ' ').trim();
  return `HTTP ${status}${clean ? `: ${Array.from(clean).slice(0, MAX_ERROR).join('')}` : ''}`;
}

/**
 * The one sender of a stream: delivers its pending operations oldest first,
 * one request in flight at a time. A retry holds the stream (order matters);
 * a parked operation does not.
 */
export class StreamSender {
  #wake: (() => void) | null = null;
  #kickAt: number | null = null;
  #running = false;
  /** Set by a poke while the loop runs: new work may have come after the loop last looked. */
  #again = false;
  #stopped = false;
  #inFlight: AbortController | null = null;
  /** Waiting out a back-off or a due time, as opposed to working through the stream. */
  #waiting = false;
  /** Resolved whenever the stream has nothing pending. */
  #idleWaiters: Array<() => void> = [];

  constructor(
    readonly stream: string,
    private readonly deps: SenderDeps,
  ) {}

  get busy(): boolean {
    return this.#running;
  }

  /**
   * Working through the stream right now: a request out, or the next one due at once. A stream waiting out a
   * back-off (the back end down for hours) is not delivering.
   */
  get delivering(): boolean {
    return this.#running && !this.#waiting;
  }

  /** Starts the loop if it is not running; new work wakes a sleeping loop. */
  poke(): void {
    if (this.#stopped) return;
    if (this.#running) {
      this.#again = true;
      this.#wake?.();
      return;
    }
    this.#running = true;
    void this.#loop().finally(() => {
      this.#running = false;
      this.#idleWaiters.splice(0).forEach((resolve) => resolve());
    });
  }

  /** An attempt soon, whatever the back-off says: within `jitterMs`, so that terminals do not all call at once. */
  kick(jitterMs: number): void {
    const at = this.deps.now() + Math.floor(this.deps.random() * jitterMs);
    this.#kickAt = this.#kickAt === null ? at : Math.min(this.#kickAt, at);
    this.poke();
  }

  /** Resolves once the loop has stopped for lack of pending work. */
  idle(): Promise<void> {
    if (!this.#running) return Promise.resolve();
    return new Promise((resolve) => this.#idleWaiters.push(resolve));
  }

  stop(): void {
    this.#stopped = true;
    this.#inFlight?.abort(new Error('outbox parado'));
    this.#wake?.();
  }

  #sleep(ms: number): Promise<void> {
    this.#waiting = true;
    return new Promise<void>((resolve) => {
      const done = () => {
        clearTimeout(timer);
        this.#wake = null;
        this.#waiting = false;
        resolve();
      };
      const timer = setTimeout(done, ms);
      this.#wake = done;
    });
  }

  async #loop(): Promise<void> {
    const { store, now } = this.deps;
    let failures = 0;
    while (!this.#stopped) {
      this.#again = false;
      try {
        const row = await store.head(this.stream);
        if (this.#stopped) return;
        if (!row) {
          // A poke while the store was read may be for a row the read did not see.
          if (this.#again) continue;
          return;
        }
        const dueAt = this.#kickAt === null ? row.nextAttemptAt : Math.min(row.nextAttemptAt, this.#kickAt);
        const wait = dueAt - now();
        if (wait > 0) {
          await this.#sleep(wait);
          continue;
        }
        this.#kickAt = null;
        await this.#attempt(row);
        failures = 0;
      } catch (error) {
        // A failed read or write of the store must not end the loop: the stream would wait for a kick.
        if (this.#stopped) return;
        failures += 1;
        this.deps.onError(error);
        await this.#sleep(Math.max(this.deps.backoff.baseMs, backoffDelay(failures, this.deps.backoff, this.deps.random)));
      }
    }
  }

  async #attempt(row: OutboxRow): Promise<void> {
    const deps = this.deps;
    const store = deps.store;
    const attempts = row.attempts + 1;
    const retry = async (status: number | null, error: string, retryAfter: string | null = null) => {
      const delay = retryAfterDelay(retryAfter, deps.now()) ?? backoffDelay(attempts, deps.backoff, deps.random);
      await store.reschedule(row.id, attempts, deps.now() + delay, status, error);
      deps.onChange();
    };

    const base = deps.resolveService(row.service);
    if (base === undefined) return retry(null, `serviço "${row.service}" não configurado`);
    const token = deps.getToken();
    if (!token) return retry(null, 'aguardando credenciais do terminal');

    const controller = new AbortController();
    this.#inFlight = controller;
    const timer = setTimeout(
      () => controller.abort(new Error(`sem resposta em ${Math.round(deps.attemptTimeoutMs / 1000)} s`)),
      deps.attemptTimeoutMs,
    );
    // The time-out ends the attempt even when the transport does not honour the abort.
    const abandoned = new Promise<never>((_, reject) => {
      controller.signal.addEventListener('abort', () => reject(controller.signal.reason), { once: true });
    });
    abandoned.catch(() => undefined);
    let answer: AttemptAnswer;
    try {
      answer = await Promise.race([
        deps.deliver({
          url: `${base.replace(/\/+$/, '')}${row.path}`,
          method: row.method,
          headers: {
            'Content-Type': 'application/json',
            'Idempotency-Key': row.idempotencyKey,
            'X-Local-Reference': row.reference,
            Authorization: `Bearer ${token}`,
          },
          body: row.body,
          signal: controller.signal,
        }),
        abandoned,
      ]);
    } catch (error) {
      if (this.#stopped) return;
      const reason = controller.signal.aborted ? controller.signal.reason : error;
      return retry(null, reason instanceof Error ? reason.message : String(reason));
    } finally {
      clearTimeout(timer);
      this.#inFlight = null;
    }

    switch (classifyAnswer(answer.status)) {
      case 'delivered':
        await store.delivered(row.id, answer.text.slice(0, MAX_TEXT), deps.now());
        deps.onChange();
        return;
      case 'park':
        await store.park(row.id, attempts, answer.status, backEndMessage(answer.text, answer.status));
        deps.onChange();
        return;
      case 'credentials':
        deps.onCredentialsRefused();
        return retry(answer.status, `${backEndMessage(answer.text, answer.status)} — aguardando credenciais válidas`);
      case 'retry':
        return retry(answer.status, backEndMessage(answer.text, answer.status), answer.retryAfter);
    }
  }
}
