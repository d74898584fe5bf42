export type WebviewLogLevel = 'log' | 'info' | 'warn' | 'error' | 'window-error' | 'unhandledrejection';
/** Mirrors one line to the host's standard output as "[webview:<level>] <message>". */
export declare function webviewLog(level: WebviewLogLevel, message: string): Promise<null>;
export declare function hostName(): Promise<string>;
/** The text of the installer's distribution.json; rejects with the host's message. */
export declare function readDistribution(): Promise<string>;
