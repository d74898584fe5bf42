import { invoke } from './bridge';
import type { HostCommandName } from './commands';

type Flag = Extract<HostCommandName, `window.is_${string}`>;

/** A window of the application by its label; the main window is "main". */
export class DesktopWindow {
  constructor(readonly label: string = 'main') {}

  private get ref() {
    return { label: this.label };
  }

  private flag(name: Flag) {
    return invoke(name, this.ref);
  }

  title = () => invoke('window.title', this.ref);
  setTitle = (title: string) => invoke('window.set_title', { ...this.ref, title });
  theme = () => invoke('window.theme', this.ref);
  scaleFactor = () => invoke('window.scale_factor', this.ref);
  innerPosition = () => invoke('window.inner_position', this.ref);
  outerPosition = () => invoke('window.outer_position', this.ref);
  innerSize = () => invoke('window.inner_size', this.ref);
  outerSize = () => invoke('window.outer_size', this.ref);
  cursorPosition = () => invoke('window.cursor_position', this.ref);
  currentMonitor = () => invoke('window.current_monitor', this.ref);
  primaryMonitor = () => invoke('window.primary_monitor', this.ref);
  availableMonitors = () => invoke('window.available_monitors', this.ref);
  monitorFromPoint = (x: number, y: number) => invoke('window.monitor_from_point', { ...this.ref, x, y });
  activityName = () => invoke('window.activity_name', this.ref);
  sceneIdentifier = () => invoke('window.scene_identifier', this.ref);

  isAlwaysOnTop = () => this.flag('window.is_always_on_top');
  isClosable = () => this.flag('window.is_closable');
  isDecorated = () => this.flag('window.is_decorated');
  isEnabled = () => this.flag('window.is_enabled');
  isFocused = () => this.flag('window.is_focused');
  isFullscreen = () => this.flag('window.is_fullscreen');
  isMaximizable = () => this.flag('window.is_maximizable');
  isMaximized = () => this.flag('window.is_maximized');
  isMinimizable = () => this.flag('window.is_minimizable');
  isMinimized = () => this.flag('window.is_minimized');
  isResizable = () => this.flag('window.is_resizable');
  isVisible = () => this.flag('window.is_visible');

  toggleMaximize = () => invoke('window.toggle_maximize', this.ref);
  maximize = () => invoke('window.maximize', this.ref);
  minimize = () => invoke('window.minimize', this.ref);
  close = () => invoke('window.close', this.ref);
}

export const getCurrentWindow = () => new DesktopWindow('main');

export async function getAllWindows(): Promise<DesktopWindow[]> {
  return (await invoke('window.list')).map((label) => new DesktopWindow(label));
}
