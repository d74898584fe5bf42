import { invoke } from './bridge';
import type { ImageSource, MenuItem, ResourceId, Size, TrayIconSource } from './commands';
import { listen, type UnlistenFn } from './events';

export const MENU_ACTIVATED_EVENT = 'menu://activated';
export const TRAY_ACTIVATED_EVENT = 'tray://activated';

export type MenuActivation = { menu: ResourceId; id: string; checked: boolean | null };
export type TrayActivation = { tray: ResourceId; kind: 'primary' | 'secondary' | 'context'; x: number; y: number };

/** A native menu; its items' activations arrive through {@link onMenuActivated}. */
export class Menu {
  private constructor(readonly rid: ResourceId) {}

  static async create(items: MenuItem[]): Promise<Menu> {
    return new Menu(await invoke('menu.new', { items }));
  }

  append = (items: MenuItem[]) => invoke('menu.append', { rid: this.rid, items });
  items = () => invoke('menu.items', { rid: this.rid });
  setText = (id: string, text: string) => invoke('menu.set_text', { rid: this.rid, id, text });
  setEnabled = (id: string, enabled: boolean) => invoke('menu.set_enabled', { rid: this.rid, id, enabled });
  setChecked = (id: string, checked: boolean) => invoke('menu.set_checked', { rid: this.rid, id, checked });
  popup = () => invoke('menu.popup', { rid: this.rid });
  close = () => invoke('resources.close', { rid: this.rid });
}

/** An image held by the host (PNG or JPEG decoded, at most 2048 × 2048), for tray icons. */
export class Image {
  private constructor(readonly rid: ResourceId) {}

  static async create(source: ImageSource): Promise<Image> {
    return new Image(await invoke('image.new', source));
  }

  size = (): Promise<Size> => invoke('image.size', { rid: this.rid });
  /** Straight RGBA, 8 bits per channel, rows top to bottom. */
  rgba = (): Promise<Uint8Array> => invoke('image.rgba', { rid: this.rid });
  close = () => invoke('resources.close', { rid: this.rid });
}

/** What a tray icon shows: a themed icon name, an image, or both (the name wins where the theme has it). */
export type TrayIconLook = { icon: string; image?: Image } | { icon?: string; image: Image };

// The host refuses a look with neither, as the types already do.
const iconArgs = (look: TrayIconLook) => ({ icon: look.icon ?? null, image: look.image?.rid ?? null }) as TrayIconSource;

/** A tray icon; rejects where the desktop shows none (no StatusNotifier watcher). */
export class TrayIcon {
  private constructor(readonly rid: ResourceId) {}

  static async create(options: TrayIconLook & { title?: string; tooltip?: string; menu?: Menu }): Promise<TrayIcon> {
    const { menu, icon, image, ...text } = options;
    return new TrayIcon(await invoke('tray.new', { ...iconArgs({ icon, image } as TrayIconLook), ...text, menu: menu?.rid ?? null }));
  }

  setIcon = (look: TrayIconLook) => invoke('tray.set_icon', { rid: this.rid, ...iconArgs(look) });
  setTooltip = (tooltip: string) => invoke('tray.set_tooltip', { rid: this.rid, tooltip });
  setTitle = (title: string) => invoke('tray.set_title', { rid: this.rid, title });
  setMenu = (menu: Menu | null) => invoke('tray.set_menu', { rid: this.rid, menu: menu?.rid ?? null });
  close = () => invoke('resources.close', { rid: this.rid });
}

export const onMenuActivated = (handler: (activation: MenuActivation) => void): Promise<UnlistenFn> =>
  listen<MenuActivation>(MENU_ACTIVATED_EVENT, handler);

export const onTrayActivated = (handler: (activation: TrayActivation) => void): Promise<UnlistenFn> =>
  listen<TrayActivation>(TRAY_ACTIVATED_EVENT, handler);
