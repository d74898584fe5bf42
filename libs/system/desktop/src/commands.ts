/**
 * Every host command the page can call, by name: its arguments and its
 * result. The shell, the tests and the benches call the host through this map.
 */
export type HostHeaders = [name: string, value: string][];

/** What the host's HTTP fetch bridge answers. */
export interface HostFetchReply {
  status: number;
  statusText: string;
  url: string;
  headers: HostHeaders;
  body: Uint8Array | ArrayBuffer | number[] | null;
}

export interface HostFetchArgs {
  rid: number;
  url: string;
  method: string;
  headers: HostHeaders;
  body: Uint8Array | null;
}

export interface SqlExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export type SqlRow = Record<string, unknown>;

type NoArgs = Record<string, never>;
type Command<A, R> = { args: A; result: R };
type VaultRef = { vault: string };
type VaultClientRef = VaultRef & { client: string };

export interface HostCommands {
  // Host commands: always callable by the application page.
  webview_log: Command<{ level: string; message: string }, null>;
  host_name: Command<NoArgs, string>;
  read_distribution: Command<NoArgs, string>;

  'deep_link.get_current': Command<NoArgs, string[] | null>;

  'http.fetch': Command<HostFetchArgs, HostFetchReply>;
  'http.fetch_cancel': Command<{ rid: number }, null>;

  'sql.load': Command<{ db: string }, string>;
  'sql.execute': Command<{ db: string; query: string; values: unknown[] }, SqlExecuteResult>;
  'sql.select': Command<{ db: string; query: string; values: unknown[] }, SqlRow[]>;
  'sql.close': Command<{ db: string }, boolean>;

  'vault.initialize': Command<{ path: string; password: string }, string>;
  'vault.create_client': Command<VaultClientRef, boolean>;
  'vault.load_client': Command<VaultClientRef, boolean>;
  'vault.get': Command<VaultClientRef & { key: string }, { value: Uint8Array | null }>;
  'vault.insert': Command<VaultClientRef & { key: string; value: Uint8Array | number[] | string }, boolean>;
  'vault.remove': Command<VaultClientRef & { key: string }, boolean>;
  'vault.save': Command<VaultRef, boolean>;
}

export type HostCommandName = keyof HostCommands;
export type HostCommandArgs<K extends HostCommandName> = HostCommands[K]['args'];
export type HostCommandResult<K extends HostCommandName> = HostCommands[K]['result'];

// The object literal must name every command of the map and nothing else.
const names = {
  webview_log: true,
  host_name: true,
  read_distribution: true,
  'deep_link.get_current': true,
  'http.fetch': true,
  'http.fetch_cancel': true,
  'sql.load': true,
  'sql.execute': true,
  'sql.select': true,
  'sql.close': true,
  'vault.initialize': true,
  'vault.create_client': true,
  'vault.load_client': true,
  'vault.get': true,
  'vault.insert': true,
  'vault.remove': true,
  'vault.save': true,
} satisfies Record<HostCommandName, true>;

/** Every command name of {@link HostCommands}. */
export const HOST_COMMAND_NAMES = Object.keys(names) as HostCommandName[];
