/** Calls a host command; rejects with the host's error text. */
export declare function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
/** Subscribes to a host event; returns the unsubscribe function. */
export declare function listen(name: string, handler: (payload: unknown) => void): () => void;
