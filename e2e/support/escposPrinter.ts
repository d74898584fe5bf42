import { createServer, type Server, type Socket } from 'node:net';

/**
 * A network thermal printer for the tests: listens on a raw printing port, records every byte of every
 * connection, answers the real-time status requests (DLE EOT 1, 2, 4) and runs out of paper on demand.
 */
export class EscPosPrinter {
  /** Every byte received, per connection, in order. */
  readonly connections: Buffer[] = [];
  paperOut = false;
  coverOpen = false;
  private server: Server | undefined;
  private readonly sockets = new Set<Socket>();
  port = 0;

  /** Listens on the first free port of 9100–9109 on the loopback address. */
  async start(): Promise<this> {
    for (let port = 9100; port <= 9109; port++) {
      try {
        this.server = await this.listen(port);
        this.port = port;
        return this;
      } catch (error) {
        if ((error as NodeJS.ErrnoException).code !== 'EADDRINUSE') throw error;
      }
    }
    throw new Error('no free raw printing port in 9100-9109');
  }

  async stop(): Promise<void> {
    for (const socket of this.sockets) socket.destroy();
    await new Promise<void>((resolve) => (this.server ? this.server.close(() => resolve()) : resolve()));
  }

  /** The jobs: each connection's bytes without the status requests in front of them; empty connections left out. */
  jobs(): Buffer[] {
    return this.connections.map((bytes) => stripStatusRequests(bytes)).filter((bytes) => bytes.length > 0);
  }

  private listen(port: number): Promise<Server> {
    return new Promise((resolve, reject) => {
      const server = createServer((socket) => this.serve(socket));
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => resolve(server));
    });
  }

  private serve(socket: Socket): void {
    this.sockets.add(socket);
    const index = this.connections.push(Buffer.alloc(0)) - 1;
    let pending = Buffer.alloc(0);
    socket.on('data', (chunk: Buffer) => {
      this.connections[index] = Buffer.concat([this.connections[index]!, chunk]);
      pending = Buffer.concat([pending, chunk]);
      // Real-time requests are answered as they arrive, even in the middle of a job.
      let at = pending.indexOf(Buffer.from([0x10, 0x04]));
      while (at >= 0 && at + 2 < pending.length) {
        socket.write(Buffer.from([this.answer(pending[at + 2]!)]));
        pending = pending.subarray(at + 3);
        at = pending.indexOf(Buffer.from([0x10, 0x04]));
      }
      if (at < 0) pending = pending.subarray(Math.max(0, pending.length - 1));
    });
    socket.on('error', () => undefined);
    socket.on('close', () => this.sockets.delete(socket));
  }

  private answer(request: number): number {
    const offline = this.paperOut || this.coverOpen;
    switch (request) {
      case 1:
        return 0x12 | (offline ? 0x08 : 0);
      case 2:
        return 0x12 | (this.coverOpen ? 0x04 : 0) | (this.paperOut ? 0x20 : 0);
      case 4:
        return 0x12 | (this.paperOut ? 0x60 : 0);
      default:
        return 0x12;
    }
  }
}

function stripStatusRequests(bytes: Buffer): Buffer {
  let rest = bytes;
  while (rest.length >= 3 && rest[0] === 0x10 && rest[1] === 0x04) rest = rest.subarray(3);
  return rest;
}

/** Whether `bytes` holds `sequence` somewhere. */
export function holds(bytes: Buffer, sequence: number[] | Buffer | string): boolean {
  const needle = typeof sequence === 'string' ? Buffer.from(sequence, 'latin1') : Buffer.from(sequence);
  return bytes.indexOf(needle) >= 0;
}
