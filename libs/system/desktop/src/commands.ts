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

/** One statement of an SQL batch; its parameters are written $1, $2, … */
export interface SqlStatement {
  query: string;
  values?: readonly unknown[];
}

export interface Position {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** A display as GDK reports it; positions and sizes in logical pixels. */
export interface Monitor {
  name: string | null;
  position: Position;
  size: Size;
  workArea: { position: Position; size: Size };
  scaleFactor: number;
}

export type BaseDirectory =
  | 'home'
  | 'data'
  | 'localData'
  | 'config'
  | 'cache'
  | 'runtime'
  | 'temp'
  | 'desktop'
  | 'document'
  | 'download'
  | 'picture'
  | 'appData'
  | 'appLocalData'
  | 'appConfig'
  | 'appCache'
  | 'appLog'
  | 'resource';

/** One entry of a native menu; ids are unique within the menu. */
export type MenuItem =
  | { separator: true }
  | { id: string; text: string; enabled?: boolean; checked?: boolean; items?: MenuItem[] };

/** Resources (menus, tray icons, images) are referred to by the id the host gives them. */
export type ResourceId = number;

/** Application events a page can listen to (delivered as "app://<event>"). */
export type AppEventName = 'focus';

/** An image for the host: PNG or JPEG bytes, or straight RGBA rows with their size. */
export type ImageSource = { bytes: Uint8Array } | { rgba: Uint8Array; width: number; height: number };

/** A tray icon named from the desktop's icon theme, drawn from an image resource, or both. */
export type TrayIconSource = { icon: string; image?: ResourceId | null } | { icon?: string | null; image: ResourceId };

type NoArgs = Record<string, never>;

/** Whole entries of the module disk cache, their bytes and the times of the oldest and newest. */
export interface MfeCacheStats {
  entries: number;
  bytes: number;
  oldest: number | null;
  newest: number | null;
}
type WindowRef = { label?: string };
type WindowFlag = Command<WindowRef, boolean>;
type Command<A, R> = { args: A; result: R };
type VaultRef = { vault: string };
type VaultClientRef = VaultRef & { client: string };

export interface HostCommands {
  // Host commands: always callable by the application page.
  webview_log: Command<{ level: string; message: string }, null>;
  host_name: Command<NoArgs, string>;
  read_distribution: Command<NoArgs, string>;
  /** Figures of the mfeproxy disk cache; times in ms since the Unix epoch. */
  mfeproxy_cache_stats: Command<NoArgs, MfeCacheStats>;
  // Empties the module disk cache; resolves with the number of entries removed.
  mfeproxy_cache_clear: Command<NoArgs, { removed: number }>;

  // Takes the links not yet handed to a page: the start link once, then those forwarded by later starts.
  'deep_link.get_current': Command<NoArgs, string[] | null>;

  'http.fetch': Command<HostFetchArgs, HostFetchReply>;
  'http.fetch_cancel': Command<{ rid: number }, null>;

  'sql.load': Command<{ db: string }, string>;
  'sql.execute': Command<{ db: string; query: string; values: unknown[] }, SqlExecuteResult>;
  'sql.select': Command<{ db: string; query: string; values: unknown[] }, SqlRow[]>;
  // All-or-nothing in one transaction; one result per statement, in order.
  'sql.batch': Command<{ db: string; statements: SqlStatement[] }, SqlExecuteResult[]>;
  'sql.close': Command<{ db: string }, boolean>;
  // Closes the database and renames its files to "<name>.<tag>-<UTC time>"; the next load starts an empty one.
  'sql.set_aside': Command<{ db: string; tag: string }, { file: string }>;

  // `recovered`: why an unreadable vault file was set aside and an empty one started; null otherwise.
  'vault.initialize': Command<{ path: string; password: string }, { vault: string; recovered: string | null }>;
  'vault.create_client': Command<VaultClientRef, boolean>;
  'vault.load_client': Command<VaultClientRef, boolean>;
  'vault.get': Command<VaultClientRef & { key: string }, { value: Uint8Array | null }>;
  'vault.insert': Command<VaultClientRef & { key: string; value: Uint8Array | number[] | string }, boolean>;
  'vault.remove': Command<VaultClientRef & { key: string }, boolean>;
  'vault.save': Command<VaultRef, boolean>;

  'app.name': Command<NoArgs, string>;
  'app.version': Command<NoArgs, string>;
  'app.identifier': Command<NoArgs, string>;
  'app.bundle_type': Command<NoArgs, string | null>;
  'app.framework_version': Command<NoArgs, string>;
  'app.supports_multiple_windows': Command<NoArgs, boolean>;
  'app.register_listener': Command<{ event: AppEventName }, number>;
  'app.remove_listener': Command<{ id: number }, null>;

  'event.listen': Command<{ event: string; target?: string }, number>;
  'event.unlisten': Command<{ id: number }, null>;
  'event.emit': Command<{ event: string; payload?: unknown }, null>;
  'event.emit_to': Command<{ target: string; event: string; payload?: unknown }, null>;

  'window.list': Command<NoArgs, string[]>;
  'window.title': Command<WindowRef, string>;
  'window.theme': Command<WindowRef, 'light' | 'dark'>;
  'window.scale_factor': Command<WindowRef, number>;
  'window.inner_position': Command<WindowRef, Position>;
  'window.outer_position': Command<WindowRef, Position>;
  'window.inner_size': Command<WindowRef, Size>;
  'window.outer_size': Command<WindowRef, Size>;
  'window.cursor_position': Command<WindowRef, Position>;
  'window.current_monitor': Command<WindowRef, Monitor | null>;
  'window.primary_monitor': Command<WindowRef, Monitor | null>;
  'window.available_monitors': Command<WindowRef, Monitor[]>;
  'window.monitor_from_point': Command<WindowRef & Position, Monitor | null>;
  'window.activity_name': Command<WindowRef, null>;
  'window.scene_identifier': Command<WindowRef, null>;
  'window.is_always_on_top': WindowFlag;
  'window.is_closable': WindowFlag;
  'window.is_decorated': WindowFlag;
  'window.is_enabled': WindowFlag;
  'window.is_focused': WindowFlag;
  'window.is_fullscreen': WindowFlag;
  'window.is_maximizable': WindowFlag;
  'window.is_maximized': WindowFlag;
  'window.is_minimizable': WindowFlag;
  'window.is_minimized': WindowFlag;
  'window.is_resizable': WindowFlag;
  'window.is_visible': WindowFlag;
  'window.toggle_maximize': Command<WindowRef, null>;
  'window.maximize': Command<WindowRef, null>;
  'window.minimize': Command<WindowRef, null>;
  'window.close': Command<WindowRef, null>;
  'window.set_title': Command<WindowRef & { title: string }, null>;

  'webview.list': Command<NoArgs, { label: string; window: string }[]>;
  'webview.position': Command<WindowRef, Position>;
  'webview.size': Command<WindowRef, Size>;
  /** Development builds only; answers whether the tools are now open. */
  'webview.toggle_devtools': Command<WindowRef, boolean>;

  'menu.new': Command<{ items: MenuItem[] }, ResourceId>;
  'menu.append': Command<{ rid: ResourceId; items: MenuItem[] }, null>;
  'menu.items': Command<{ rid: ResourceId }, MenuItem[]>;
  'menu.set_text': Command<{ rid: ResourceId; id: string; text: string }, null>;
  'menu.set_enabled': Command<{ rid: ResourceId; id: string; enabled: boolean }, null>;
  'menu.set_checked': Command<{ rid: ResourceId; id: string; checked: boolean }, null>;
  'menu.popup': Command<{ rid: ResourceId }, null>;
  'tray.new': Command<TrayIconSource & { title?: string; tooltip?: string; menu?: ResourceId | null }, ResourceId>;
  'tray.set_icon': Command<TrayIconSource & { rid: ResourceId }, null>;
  'tray.set_tooltip': Command<{ rid: ResourceId; tooltip: string }, null>;
  'tray.set_title': Command<{ rid: ResourceId; title: string }, null>;
  'tray.set_menu': Command<{ rid: ResourceId; menu: ResourceId | null }, null>;
  'image.new': Command<ImageSource, ResourceId>;
  'image.size': Command<{ rid: ResourceId }, Size>;
  'image.rgba': Command<{ rid: ResourceId }, Uint8Array>;
  'resources.close': Command<{ rid: ResourceId }, null>;

  'path.resolve_directory': Command<{ directory: BaseDirectory }, string>;
  'path.resolve': Command<{ paths: string[] }, string>;
  'path.join': Command<{ paths: string[] }, string>;
  'path.normalize': Command<{ path: string }, string>;
  'path.dirname': Command<{ path: string }, string>;
  'path.basename': Command<{ path: string; ext?: string }, string>;
  'path.extname': Command<{ path: string }, string>;
  'path.is_absolute': Command<{ path: string }, boolean>;
}

export type HostCommandName = keyof HostCommands;
export type HostCommandArgs<K extends HostCommandName> = HostCommands[K]['args'];
export type HostCommandResult<K extends HostCommandName> = HostCommands[K]['result'];

// The object literal must name every command of the map and nothing else.
const names = {
  webview_log: true,
  host_name: true,
  read_distribution: true,
  mfeproxy_cache_stats: true,
  mfeproxy_cache_clear: true,
  'deep_link.get_current': true,
  'http.fetch': true,
  'http.fetch_cancel': true,
  'sql.load': true,
  'sql.execute': true,
  'sql.select': true,
  'sql.batch': true,
  'sql.close': true,
  'sql.set_aside': true,
  'vault.initialize': true,
  'vault.create_client': true,
  'vault.load_client': true,
  'vault.get': true,
  'vault.insert': true,
  'vault.remove': true,
  'vault.save': true,
  'app.name': true,
  'app.version': true,
  'app.identifier': true,
  'app.bundle_type': true,
  'app.framework_version': true,
  'app.supports_multiple_windows': true,
  'app.register_listener': true,
  'app.remove_listener': true,
  'event.listen': true,
  'event.unlisten': true,
  'event.emit': true,
  'event.emit_to': true,
  'window.list': true,
  'window.title': true,
  'window.theme': true,
  'window.scale_factor': true,
  'window.inner_position': true,
  'window.outer_position': true,
  'window.inner_size': true,
  'window.outer_size': true,
  'window.cursor_position': true,
  'window.current_monitor': true,
  'window.primary_monitor': true,
  'window.available_monitors': true,
  'window.monitor_from_point': true,
  'window.activity_name': true,
  'window.scene_identifier': true,
  'window.is_always_on_top': true,
  'window.is_closable': true,
  'window.is_decorated': true,
  'window.is_enabled': true,
  'window.is_focused': true,
  'window.is_fullscreen': true,
  'window.is_maximizable': true,
  'window.is_maximized': true,
  'window.is_minimizable': true,
  'window.is_minimized': true,
  'window.is_resizable': true,
  'window.is_visible': true,
  'window.toggle_maximize': true,
  'window.maximize': true,
  'window.minimize': true,
  'window.close': true,
  'window.set_title': true,
  'webview.list': true,
  'webview.position': true,
  'webview.size': true,
  'webview.toggle_devtools': true,
  'menu.new': true,
  'menu.append': true,
  'menu.items': true,
  'menu.set_text': true,
  'menu.set_enabled': true,
  'menu.set_checked': true,
  'menu.popup': true,
  'tray.new': true,
  'tray.set_icon': true,
  'tray.set_tooltip': true,
  'tray.set_title': true,
  'tray.set_menu': true,
  'image.new': true,
  'image.size': true,
  'image.rgba': true,
  'resources.close': true,
  'path.resolve_directory': true,
  'path.resolve': true,
  'path.join': true,
  'path.normalize': true,
  'path.dirname': true,
  'path.basename': true,
  'path.extname': true,
  'path.is_absolute': true,
} satisfies Record<HostCommandName, true>;

/** Every command name of {@link HostCommands}. */
export const HOST_COMMAND_NAMES = Object.keys(names) as HostCommandName[];
