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
  /** The size the cache is pruned to, and the days an unused entry is kept (hosts that prune). */
  limit_bytes?: number;
  max_unused_days?: number;
}
/** Where raw bytes go: a CUPS queue, a network printer (port 9100–9109) or a line-printer device. */
export type PrinterTarget =
  | { kind: 'cups'; name: string }
  | { kind: 'network'; host: string; port?: number }
  | { kind: 'device'; path: string };

/** A printer the system's print service (CUPS) knows; media sizes in millimetres. */
export interface PrinterInfo {
  name: string;
  isDefault: boolean;
  state: 'idle' | 'processing' | 'stopped' | 'unknown';
  stateReasons: string;
  acceptingJobs: boolean;
  makeAndModel: string;
  info: string;
  location: string;
  media: { name: string; widthMm: number; lengthMm: number }[];
}

/** `service: 'unavailable'` when the print service is not running; `message` then says so. */
export interface PrinterList {
  service: 'running' | 'unavailable';
  message: string | null;
  printers: PrinterInfo[];
}

export type PrinterStatusCode = 'ready' | 'paper-near-end' | 'paper-out' | 'cover-open' | 'offline' | 'no-answer';

/** A receipt printer's state as it reports it; `message` is the operator's text. */
export interface PrinterStatus {
  code: PrinterStatusCode;
  message: string;
  online: boolean;
  paperOut: boolean;
  paperNearEnd: boolean;
  coverOpen: boolean;
  drawerSignal: boolean;
}

/** This terminal's receipt printer: ESC/POS bytes (`raw`) or pages through a CUPS queue's driver (`page`). */
export interface ReceiptPrinterSetting {
  target: PrinterTarget;
  mode: 'raw' | 'page';
  paperWidthMm: 58 | 80;
}

export interface PagePrintArgs {
  /** A CUPS queue; left out: the receipt printer. */
  printer?: string;
  /** A document to print; left out: the current page. Nothing outside the document loads. */
  html?: string;
  paper?: { widthMm: number; lengthMm?: number };
  marginMm?: number;
  copies?: number;
  jobName?: string;
}

export interface PagePrintResult {
  printer: string;
  jobId: number | null;
  state: string;
}

/** `jobId` for a CUPS queue, `status` for a printer that answered before the job. */
export interface RawPrintResult {
  jobId: number | null;
  status: PrinterStatus | null;
}

/** One crash of the host; times in ms since the Unix epoch. */
export interface CrashReport {
  time: number;
  signal: number;
  signalName: string;
  /** Unknown (null) for crashes that the system's collector kept. */
  version: string | null;
  buildId: string | null;
  source: 'host' | 'systemd-coredump';
  coreKept: boolean;
}

/** The last crashes of this program and where they are kept. */
export interface CrashReportList {
  collector: 'host' | 'systemd-coredump';
  reports: CrashReport[];
  /** Bytes of the host's own reports on disk, and how many it keeps. */
  storedBytes: number;
  kept: number;
  collectorError?: string;
}
type WindowRef = { label?: string };
type WindowFlag = Command<WindowRef, boolean>;
type Command<A, R> = { args: A; result: R };
type VaultRef = { vault: string };
/** The stored pairing as the page may see it: the refresh payload keeps only the device id. */
export interface PublicIdentity {
  tenantId: string;
  themeId: string;
  layoutId: string;
  credentials: { accessToken: string; expiresIn?: number; refreshPayload?: { deviceId?: string } };
  services?: Record<string, string>;
}
export type DeviceTokenAnswer =
  | { outcome: 'renewed'; accessToken: string; expiresIn?: number }
  | { outcome: 'refused' | 'unavailable'; message: string; status: number };
export interface HeartbeatAnswer {
  status: number;
  contentType: string;
  body: string;
}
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

  // The terminal's pairing, held by the host; no answer ever carries the device secret.
  'pairing.identity': Command<NoArgs, { identity: PublicIdentity | null; recovered: string | null }>;
  // A paired terminal is paired anew only by a `link` the host itself received (once, for a short time).
  'pairing.pair': Command<{ endpoint: string; payload: Record<string, unknown>; link?: string }, PublicIdentity>;
  'pairing.device_token': Command<NoArgs, DeviceTokenAnswer>;
  'pairing.heartbeat': Command<{ processedCommand?: string }, HeartbeatAnswer>;
  // Honoured only once the device service asked for it ("wipe", "disable") or refused the device.
  'pairing.remove': Command<{ reason: string }, boolean>;
  'pairing.operator_token': Command<NoArgs, string | null>;
  'pairing.save_operator_token': Command<{ token: string }, boolean>;
  'pairing.clear_operator_token': Command<NoArgs, boolean>;

  'app.name': Command<NoArgs, string>;
  'app.version': Command<NoArgs, string>;
  /** The commit the host was built from. */
  'app.build_id': Command<NoArgs, string>;
  'app.identifier': Command<NoArgs, string>;
  'app.bundle_type': Command<NoArgs, string | null>;
  'app.framework_version': Command<NoArgs, string>;
  'app.supports_multiple_windows': Command<NoArgs, boolean>;
  /** True once an upgrade replaced the installed program. */
  'app.update_pending': Command<NoArgs, boolean>;
  /** Restarts into the installed version; rejects while no update is pending. */
  'app.restart_for_update': Command<NoArgs, null>;
  'app.register_listener': Command<{ event: AppEventName }, number>;
  'app.remove_listener': Command<{ id: number }, null>;

  'crash.list': Command<NoArgs, CrashReportList>;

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

  'printer.list': Command<NoArgs, PrinterList>;
  'printer.state': Command<{ name: string }, PrinterInfo>;
  'printer.receipt_printer': Command<NoArgs, ReceiptPrinterSetting | null>;
  'printer.set_receipt_printer': Command<{ setting: ReceiptPrinterSetting | null }, ReceiptPrinterSetting | null>;
  'printer.print_page': Command<PagePrintArgs, PagePrintResult>;
  // At most 256 KiB; left without a target: the receipt printer.
  'printer.print_raw': Command<{ data: Uint8Array; target?: PrinterTarget; jobName?: string }, RawPrintResult>;
  'printer.open_drawer': Command<{ target?: PrinterTarget }, RawPrintResult>;
  'printer.status': Command<{ target?: PrinterTarget }, PrinterStatus>;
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
  'pairing.identity': true,
  'pairing.pair': true,
  'pairing.device_token': true,
  'pairing.heartbeat': true,
  'pairing.remove': true,
  'pairing.operator_token': true,
  'pairing.save_operator_token': true,
  'pairing.clear_operator_token': true,
  'app.name': true,
  'app.version': true,
  'app.build_id': true,
  'app.identifier': true,
  'app.bundle_type': true,
  'app.framework_version': true,
  'app.supports_multiple_windows': true,
  'app.update_pending': true,
  'app.restart_for_update': true,
  'app.register_listener': true,
  'app.remove_listener': true,
  'crash.list': true,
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
  'printer.list': true,
  'printer.state': true,
  'printer.receipt_printer': true,
  'printer.set_receipt_printer': true,
  'printer.print_page': true,
  'printer.print_raw': true,
  'printer.open_drawer': true,
  'printer.status': true,
} satisfies Record<HostCommandName, true>;

/** Every command name of {@link HostCommands}. */
export const HOST_COMMAND_NAMES = Object.keys(names) as HostCommandName[];
