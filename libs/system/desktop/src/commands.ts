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
type Command<A, R> = { args: A; result: R };
/** One command of the table below: its argument and result types, nothing at run time. */
const command = <A, R>(): Command<A, R> => ({}) as Command<A, R>;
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

/** Every host command the page can call, each declared once: its name, its arguments and its result. */
const HOST_COMMANDS = {
  // Host commands: always callable by the application page.
  webview_log: command<{ level: string; message: string }, null>(),
  host_name: command<NoArgs, string>(),
  read_distribution: command<NoArgs, string>(),
  /** Figures of the mfeproxy disk cache; times in ms since the Unix epoch. */
  mfeproxy_cache_stats: command<NoArgs, MfeCacheStats>(),
  // Empties the module disk cache; resolves with the number of entries removed.
  mfeproxy_cache_clear: command<NoArgs, { removed: number }>(),

  // Takes the links not yet handed to a page: the start link once, then those forwarded by later starts.
  'deep_link.get_current': command<NoArgs, string[] | null>(),

  'http.fetch': command<HostFetchArgs, HostFetchReply>(),
  'http.fetch_cancel': command<{ rid: number }, null>(),

  'sql.load': command<{ db: string }, string>(),
  'sql.execute': command<{ db: string; query: string; values: unknown[] }, SqlExecuteResult>(),
  'sql.select': command<{ db: string; query: string; values: unknown[] }, SqlRow[]>(),
  // All-or-nothing in one transaction; one result per statement, in order.
  'sql.batch': command<{ db: string; statements: SqlStatement[] }, SqlExecuteResult[]>(),
  'sql.close': command<{ db: string }, boolean>(),
  // Closes the database and renames its files to "<name>.<tag>-<UTC time>"; the next load starts an empty one.
  'sql.set_aside': command<{ db: string; tag: string }, { file: string }>(),

  // `recovered`: why an unreadable vault file was set aside and an empty one started; null otherwise.
  'vault.initialize': command<{ path: string; password: string }, { vault: string; recovered: string | null }>(),
  'vault.create_client': command<VaultClientRef, boolean>(),
  'vault.load_client': command<VaultClientRef, boolean>(),
  'vault.get': command<VaultClientRef & { key: string }, { value: Uint8Array | null }>(),
  'vault.insert': command<VaultClientRef & { key: string; value: Uint8Array | number[] | string }, boolean>(),
  'vault.remove': command<VaultClientRef & { key: string }, boolean>(),
  'vault.save': command<VaultRef, boolean>(),

  // The terminal's pairing, held by the host; no answer ever carries the device secret.
  'pairing.identity': command<NoArgs, { identity: PublicIdentity | null; recovered: string | null }>(),
  // A paired terminal is paired anew only by a `link` the host itself received (once, for a short time).
  'pairing.pair': command<{ endpoint: string; payload: Record<string, unknown>; link?: string }, PublicIdentity>(),
  'pairing.device_token': command<NoArgs, DeviceTokenAnswer>(),
  'pairing.heartbeat': command<{ processedCommand?: string }, HeartbeatAnswer>(),
  // Honoured only once the device service asked for it ("wipe", "disable") or refused the device.
  'pairing.remove': command<{ reason: string }, boolean>(),
  'pairing.operator_token': command<NoArgs, string | null>(),
  'pairing.save_operator_token': command<{ token: string }, boolean>(),
  'pairing.clear_operator_token': command<NoArgs, boolean>(),

  'app.name': command<NoArgs, string>(),
  'app.version': command<NoArgs, string>(),
  /** The commit the host was built from. */
  'app.build_id': command<NoArgs, string>(),
  'app.identifier': command<NoArgs, string>(),
  'app.bundle_type': command<NoArgs, string | null>(),
  'app.framework_version': command<NoArgs, string>(),
  'app.supports_multiple_windows': command<NoArgs, boolean>(),
  /** True once an upgrade replaced the installed program. */
  'app.update_pending': command<NoArgs, boolean>(),
  /** Restarts into the installed version; rejects while no update is pending. */
  'app.restart_for_update': command<NoArgs, null>(),
  'app.register_listener': command<{ event: AppEventName }, number>(),
  'app.remove_listener': command<{ id: number }, null>(),

  'crash.list': command<NoArgs, CrashReportList>(),

  'event.listen': command<{ event: string; target?: string }, number>(),
  'event.unlisten': command<{ id: number }, null>(),
  'event.emit': command<{ event: string; payload?: unknown }, null>(),
  'event.emit_to': command<{ target: string; event: string; payload?: unknown }, null>(),

  'window.list': command<NoArgs, string[]>(),
  'window.title': command<WindowRef, string>(),
  'window.theme': command<WindowRef, 'light' | 'dark'>(),
  'window.scale_factor': command<WindowRef, number>(),
  'window.inner_position': command<WindowRef, Position>(),
  'window.outer_position': command<WindowRef, Position>(),
  'window.inner_size': command<WindowRef, Size>(),
  'window.outer_size': command<WindowRef, Size>(),
  'window.cursor_position': command<WindowRef, Position>(),
  'window.current_monitor': command<WindowRef, Monitor | null>(),
  'window.primary_monitor': command<WindowRef, Monitor | null>(),
  'window.available_monitors': command<WindowRef, Monitor[]>(),
  'window.monitor_from_point': command<WindowRef & Position, Monitor | null>(),
  'window.activity_name': command<WindowRef, null>(),
  'window.scene_identifier': command<WindowRef, null>(),
  'window.is_always_on_top': command<WindowRef, boolean>(),
  'window.is_closable': command<WindowRef, boolean>(),
  'window.is_decorated': command<WindowRef, boolean>(),
  'window.is_enabled': command<WindowRef, boolean>(),
  'window.is_focused': command<WindowRef, boolean>(),
  'window.is_fullscreen': command<WindowRef, boolean>(),
  'window.is_maximizable': command<WindowRef, boolean>(),
  'window.is_maximized': command<WindowRef, boolean>(),
  'window.is_minimizable': command<WindowRef, boolean>(),
  'window.is_minimized': command<WindowRef, boolean>(),
  'window.is_resizable': command<WindowRef, boolean>(),
  'window.is_visible': command<WindowRef, boolean>(),
  'window.toggle_maximize': command<WindowRef, null>(),
  'window.maximize': command<WindowRef, null>(),
  'window.minimize': command<WindowRef, null>(),
  'window.close': command<WindowRef, null>(),
  'window.set_title': command<WindowRef & { title: string }, null>(),

  'webview.list': command<NoArgs, { label: string; window: string }[]>(),
  'webview.position': command<WindowRef, Position>(),
  'webview.size': command<WindowRef, Size>(),
  /** Development builds only; answers whether the tools are now open. */
  'webview.toggle_devtools': command<WindowRef, boolean>(),

  'menu.new': command<{ items: MenuItem[] }, ResourceId>(),
  'menu.append': command<{ rid: ResourceId; items: MenuItem[] }, null>(),
  'menu.items': command<{ rid: ResourceId }, MenuItem[]>(),
  'menu.set_text': command<{ rid: ResourceId; id: string; text: string }, null>(),
  'menu.set_enabled': command<{ rid: ResourceId; id: string; enabled: boolean }, null>(),
  'menu.set_checked': command<{ rid: ResourceId; id: string; checked: boolean }, null>(),
  'menu.popup': command<{ rid: ResourceId }, null>(),
  'tray.new': command<TrayIconSource & { title?: string; tooltip?: string; menu?: ResourceId | null }, ResourceId>(),
  'tray.set_icon': command<TrayIconSource & { rid: ResourceId }, null>(),
  'tray.set_tooltip': command<{ rid: ResourceId; tooltip: string }, null>(),
  'tray.set_title': command<{ rid: ResourceId; title: string }, null>(),
  'tray.set_menu': command<{ rid: ResourceId; menu: ResourceId | null }, null>(),
  'image.new': command<ImageSource, ResourceId>(),
  'image.size': command<{ rid: ResourceId }, Size>(),
  'image.rgba': command<{ rid: ResourceId }, Uint8Array>(),
  'resources.close': command<{ rid: ResourceId }, null>(),

  'path.resolve_directory': command<{ directory: BaseDirectory }, string>(),
  'path.resolve': command<{ paths: string[] }, string>(),
  'path.join': command<{ paths: string[] }, string>(),
  'path.normalize': command<{ path: string }, string>(),
  'path.dirname': command<{ path: string }, string>(),
  'path.basename': command<{ path: string; ext?: string }, string>(),
  'path.extname': command<{ path: string }, string>(),
  'path.is_absolute': command<{ path: string }, boolean>(),

  'printer.list': command<NoArgs, PrinterList>(),
  'printer.state': command<{ name: string }, PrinterInfo>(),
  'printer.receipt_printer': command<NoArgs, ReceiptPrinterSetting | null>(),
  'printer.set_receipt_printer': command<{ setting: ReceiptPrinterSetting | null }, ReceiptPrinterSetting | null>(),
  'printer.print_page': command<PagePrintArgs, PagePrintResult>(),
  // At most 256 KiB; left without a target: the receipt printer.
  'printer.print_raw': command<{ data: Uint8Array; target?: PrinterTarget; jobName?: string }, RawPrintResult>(),
  'printer.open_drawer': command<{ target?: PrinterTarget }, RawPrintResult>(),
  'printer.status': command<{ target?: PrinterTarget }, PrinterStatus>(),
};

export type HostCommands = typeof HOST_COMMANDS;

export type HostCommandName = keyof HostCommands;
export type HostCommandArgs<K extends HostCommandName> = HostCommands[K]['args'];
export type HostCommandResult<K extends HostCommandName> = HostCommands[K]['result'];

/** Every command name of {@link HostCommands}. */
export const HOST_COMMAND_NAMES = Object.keys(HOST_COMMANDS) as HostCommandName[];
