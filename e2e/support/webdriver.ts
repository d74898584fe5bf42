/** A minimal W3C WebDriver client over fetch, enough to drive the app. */
export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

type WireValue = { value: unknown };

/** The W3C key under which an element reference travels. */
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(base: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const value = (await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } })) as {
      sessionId: string;
    };
    return new WebDriverSession(base, value.sessionId);
  }

  private command(method: string, path: string, body?: unknown): Promise<unknown> {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  async title(): Promise<string> {
    return (await this.command('GET', '/title')) as string;
  }

  async url(): Promise<string> {
    return (await this.command('GET', '/url')) as string;
  }

  async navigate(url: string): Promise<void> {
    await this.command('POST', '/url', { url });
  }

  /** Runs `script` (a function body) synchronously in the page. */
  async execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.command('POST', '/execute/sync', { script, args })) as T;
  }

  /** Runs `script`; it finishes by calling `arguments[arguments.length - 1](value)`. */
  async executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await this.command('POST', '/execute/async', { script, args })) as T;
  }

  /** Moves script execution into the frame at `index` of the current page, or back to the top with null. */
  async switchToFrame(index: number | null): Promise<void> {
    await this.command('POST', '/frame', { id: index });
  }

  async setScriptTimeout(ms: number): Promise<void> {
    await this.command('POST', '/timeouts', { script: ms });
  }

  async windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return (await this.command('GET', '/window/rect')) as { x: number; y: number; width: number; height: number };
  }

  async setWindowRect(rect: { width: number; height: number }): Promise<{ width: number; height: number }> {
    return (await this.command('POST', '/window/rect', rect)) as { width: number; height: number };
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from((await this.command('GET', '/screenshot')) as string, 'base64');
  }

  async close(): Promise<void> {
    try {
      await this.command('DELETE', '');
    } catch {
      // The app may already be gone.
    }
  }

  /** Polls `check` until it returns a value other than undefined/false. */
  async waitFor<T>(check: () => Promise<T | undefined | false>, what: string, timeoutMs = 15000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    while (Date.now() < deadline) {
      try {
        const value = await check();
        if (value !== undefined && value !== false) return value as T;
      } catch (error) {
        last = error;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
  }

  /** The id of the first element matching the CSS `selector`; throws "no such element" when none does. */
  async findElement(selector: string): Promise<string> {
    const value = (await this.command('POST', '/element', { using: 'css selector', value: selector })) as Record<string, string>;
    const id = value[ELEMENT_KEY];
    if (!id) throw new WebDriverError('no such element', selector);
    return id;
  }

  /** Clicks the element as a user would (a user gesture for the page). */
  async click(elementId: string): Promise<void> {
    await this.command('POST', `/element/${elementId}/click`, {});
  }

  /** Performs W3C input action sequences (keys with pauses, as a device types) on what has the focus. */
  async performActions(actions: unknown[]): Promise<void> {
    await this.command('POST', '/actions', { actions });
  }

  /** Types `text` into the element; for a file input, `text` is the path of the file to choose. */
  async sendKeys(elementId: string, text: string): Promise<void> {
    await this.command('POST', `/element/${elementId}/value`, { text });
  }
}

async function request(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${base}${path}`, {
    method,
    ...(body === undefined
      ? {}
      : { headers: { 'content-type': 'application/json; charset=utf-8' }, body: JSON.stringify(body) }),
  });
  const payload = (await response.json()) as WireValue;
  const value = payload.value as { error?: string; message?: string } | null;
  if (!response.ok) {
    throw new WebDriverError(value?.error ?? String(response.status), value?.message ?? '');
  }
  return payload.value;
}
