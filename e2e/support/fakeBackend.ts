import { createServer, type Server } from 'node:https';
import type { IncomingMessage, ServerResponse } from 'node:http';

import { testCa } from './testCa';

export type RecordedRequest = { method: string; path: string; headers: IncomingMessage['headers']; body: Buffer };
export type Handler = (request: RecordedRequest, response: ServerResponse) => unknown;

/**
 * The vendor back end for tests: HTTPS on loopback with a certificate of the
 * run's throwaway CA. Routes are set by each test; every request is recorded.
 */
export class FakeBackend {
  readonly requests: RecordedRequest[] = [];
  private readonly routes = new Map<string, Handler>();
  private server: Server | undefined;
  private port = 0;

  get origin(): string {
    return `https://localhost:${this.port}`;
  }

  get caFile(): string {
    return testCa().caFile;
  }

  /** Answers `METHOD /path` (query ignored) with `handler`. */
  route(method: string, path: string, handler: Handler): this {
    this.routes.set(`${method.toUpperCase()} ${path}`, handler);
    return this;
  }

  async start(port = this.port): Promise<this> {
    const { key, cert } = testCa();
    const server = createServer({ key, cert }, (req, res) => void this.handle(req, res));
    await new Promise<void>((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => resolve());
    });
    const address = server.address();
    this.port = typeof address === 'object' && address ? address.port : port;
    this.server = server;
    return this;
  }

  async stop(): Promise<void> {
    const server = this.server;
    this.server = undefined;
    if (!server) return;
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
  }

  private async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const chunks: Buffer[] = [];
    for await (const chunk of req) chunks.push(chunk as Buffer);
    const path = (req.url ?? '/').split('?')[0]!;
    const recorded: RecordedRequest = { method: req.method ?? 'GET', path, headers: req.headers, body: Buffer.concat(chunks) };
    this.requests.push(recorded);
    const handler = this.routes.get(`${recorded.method} ${path}`);
    if (!handler) {
      res.writeHead(404, { 'content-type': 'text/plain' }).end(`no route for ${recorded.method} ${path}`);
      return;
    }
    try {
      await handler(recorded, res);
    } catch (error) {
      res.writeHead(500, { 'content-type': 'text/plain' }).end(String(error));
    }
  }
}
