import type { ComponentType, CSSProperties, ReactNode } from 'react';
import type { ICacheCapability } from './cacheCapability';
import type { ICapabilityRegistry } from './capability';
import type { IActivityCapability } from './activityCapability';
import type { IOutboxCapability } from './outboxCapability';
import type { IShellEventBus } from './shellEvent';

/** Style record in the web view's CSS property names. */
export type PlatformStyle = CSSProperties;

/** Toolkit-style accessibility and test properties, mapped to document attributes by the shell. */
export interface PlatformAccessibilityProps {
  testID?: string | undefined;
  accessibilityLabel?: string | undefined;
  accessibilityRole?: string | undefined;
  accessibilityHint?: string | undefined;
}

/** Other properties are passed on to the element. */
interface PassThroughProps {
  [attribute: string]: unknown;
}

export interface ViewProps extends PlatformAccessibilityProps, PassThroughProps {
  /** A lower-case tag name; anything else renders a div. */
  semanticTag?: string | undefined;
  style?: PlatformStyle | undefined;
  hoverStyle?: PlatformStyle | undefined;
  onPress?: () => void | undefined;
  children?: ReactNode | undefined;
}

export interface TextProps extends PlatformAccessibilityProps, PassThroughProps {
  semanticTag?: string | undefined;
  numberOfLines?: number | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface ButtonProps extends PlatformAccessibilityProps, PassThroughProps {
  onPress?: () => void | undefined;
  disabled?: boolean | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface InputProps extends PlatformAccessibilityProps, PassThroughProps {
  value?: string | undefined;
  placeholder?: string | undefined;
  onChangeText?: (text: string) => void | undefined;
  multiline?: boolean | undefined;
  /** Textarea rows; used only when a number. */
  rows?: number | undefined;
  inputType?: 'text' | 'email' | 'password' | 'date' | undefined;
  disabled?: boolean | undefined;
  style?: PlatformStyle | undefined;
}

export interface SelectOption {
  value: string;
  label: string;
}

export interface SelectProps extends PlatformAccessibilityProps, PassThroughProps {
  options: SelectOption[];
  value?: string | undefined;
  onValueChange?: (value: string) => void | undefined;
  disabled?: boolean | undefined;
  style?: PlatformStyle | undefined;
}

export interface CheckboxProps extends PassThroughProps {
  checked?: boolean | undefined;
  disabled?: boolean | undefined;
  onChange?: (checked: boolean) => void | undefined;
  style?: PlatformStyle | undefined;
}

export interface RadioGroupProps extends PassThroughProps {
  options: SelectOption[];
  value?: string | undefined;
  onValueChange?: (value: string) => void | undefined;
  name?: string | undefined;
  style?: PlatformStyle | undefined;
}

export interface ImageProps extends PassThroughProps {
  src: string;
  alt?: string | undefined;
  onError?: () => void | undefined;
  style?: PlatformStyle | undefined;
}

export interface ScrollViewProps extends PlatformAccessibilityProps, PassThroughProps {
  horizontal?: boolean | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface SvgIconProps extends PlatformAccessibilityProps, PassThroughProps {
  /** One path, or several. */
  d: string | string[];
  /** Defaults to 16. */
  size?: number | undefined;
  /** Defaults to "0 0 24 24". */
  viewBox?: string | undefined;
  /** Defaults to 1.8. */
  strokeWidth?: number | undefined;
  opacity?: number | undefined;
  style?: PlatformStyle | undefined;
}

export interface LinkProps extends PlatformAccessibilityProps, PassThroughProps {
  to: string;
  onPress?: () => void | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface PickedFile {
  filename: string;
  /** The file's type, or "application/octet-stream". */
  contentType: string;
  dataBase64: string;
  /** Size in bytes. */
  size: number;
}

export interface FilePickerProps {
  label: ReactNode;
  accept?: string | undefined;
  disabled?: boolean | undefined;
  onPick: (file: PickedFile) => void;
  style?: PlatformStyle | undefined;
}

export interface InViewProps {
  onVisible: () => void;
  children?: ReactNode | undefined;
}

export type OverlayAnchor = 'main' | 'viewport';
export type OverlayPlacement = 'drawer' | 'center';

export interface OverlayProps {
  /** Defaults to "main". */
  anchor?: OverlayAnchor | undefined;
  /** Defaults to "drawer". */
  placement?: OverlayPlacement | undefined;
  /** Drawer only; defaults to "right". */
  side?: 'right' | 'left' | undefined;
  /** Drawer only: pixels or a CSS length; defaults to "25%". */
  width?: number | string | undefined;
  /** Drawer only: pixels; defaults to 320. */
  minWidth?: number | undefined;
  /** Defaults to true. */
  backdrop?: boolean | undefined;
  onDismiss?: () => void | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface DraggableProps extends PlatformAccessibilityProps, PassThroughProps {
  dragId: string;
  dragGroup?: string | undefined;
  disabled?: boolean | undefined;
  style?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

export interface DropZoneProps extends PlatformAccessibilityProps, PassThroughProps {
  zoneId: string;
  /** Drag group accepted; absent accepts any drag. */
  accept?: string | undefined;
  onDrop?: (dragId: string, zoneId: string) => void | undefined;
  style?: PlatformStyle | undefined;
  activeStyle?: PlatformStyle | undefined;
  children?: ReactNode | undefined;
}

/** The primitives table. A consumer degrades when an optional one is missing. */
export interface IPlatformComponents {
  View: ComponentType<ViewProps>;
  Text: ComponentType<TextProps>;
  Button: ComponentType<ButtonProps>;
  Input: ComponentType<InputProps>;
  Select: ComponentType<SelectProps>;
  Checkbox: ComponentType<CheckboxProps>;
  RadioGroup: ComponentType<RadioGroupProps>;
  Image: ComponentType<ImageProps>;
  ScrollView: ComponentType<ScrollViewProps>;
  SvgIcon: ComponentType<SvgIconProps>;
  Overlay: ComponentType<OverlayProps>;
  Link?: ComponentType<LinkProps> | undefined;
  FilePicker?: ComponentType<FilePickerProps> | undefined;
  InView?: ComponentType<InViewProps> | undefined;
  Draggable?: ComponentType<DraggableProps> | undefined;
  DropZone?: ComponentType<DropZoneProps> | undefined;
}

/** Synchronous string storage for short-lived ids; emptied when the window closes. */
export interface IPlatformStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The platform object a shell gives to micro-frontends. */
export interface IPlatform extends IPlatformComponents {
  capability: ICapabilityRegistry;
  /** Looks up the role "cache" on every call. */
  cache: ICacheCapability;
  /** Looks up the role "outbox" on every call. */
  outbox: IOutboxCapability;
  /** What must not be interrupted by an update restart. */
  activity: IActivityCapability;
  eventbus: IShellEventBus;
  sessionStorage: IPlatformStorage;
}
