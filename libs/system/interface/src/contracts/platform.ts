import type { ComponentType, CSSProperties, ReactNode } from 'react';
import type { ICacheCapability } from './cacheCapability';
import type { ICapabilityRegistry } from './capability';
import type { IShellEventBus } from './shellEvent';

/** Style record in the web view's CSS property names. */
export type PlatformStyle = CSSProperties;

/** Toolkit-style accessibility and test properties, mapped to document attributes by the shell. */
export interface PlatformAccessibilityProps {
  testID?: string;
  accessibilityLabel?: string;
  accessibilityRole?: string;
  accessibilityHint?: string;
}

/** Other properties are passed on to the element. */
interface PassThroughProps {
  [attribute: string]: unknown;
}

export interface ViewProps extends PlatformAccessibilityProps, PassThroughProps {
  /** A lower-case tag name; anything else renders a div. */
  semanticTag?: string | undefined;
  style?: PlatformStyle;
  hoverStyle?: PlatformStyle;
  onPress?: () => void;
  children?: ReactNode;
}

export interface TextProps extends PlatformAccessibilityProps, PassThroughProps {
  semanticTag?: string | undefined;
  numberOfLines?: number;
  style?: PlatformStyle;
  children?: ReactNode;
}

export interface ButtonProps extends PlatformAccessibilityProps, PassThroughProps {
  onPress?: () => void;
  disabled?: boolean;
  style?: PlatformStyle;
  children?: ReactNode;
}

export interface InputProps extends PlatformAccessibilityProps, PassThroughProps {
  value?: string;
  placeholder?: string;
  onChangeText?: (text: string) => void;
  multiline?: boolean;
  /** Textarea rows; used only when a number. */
  rows?: number;
  inputType?: 'text' | 'email' | 'password' | 'date' | undefined;
  disabled?: boolean;
  style?: PlatformStyle;
}

export interface SelectOption {
  value: string;
  label: string;
}

export interface SelectProps extends PlatformAccessibilityProps, PassThroughProps {
  options: SelectOption[];
  value?: string;
  onValueChange?: (value: string) => void;
  disabled?: boolean;
  style?: PlatformStyle;
}

export interface CheckboxProps extends PassThroughProps {
  checked?: boolean;
  disabled?: boolean;
  onChange?: (checked: boolean) => void;
  style?: PlatformStyle;
}

export interface RadioGroupProps extends PassThroughProps {
  options: SelectOption[];
  value?: string;
  onValueChange?: (value: string) => void;
  name?: string;
  style?: PlatformStyle;
}

export interface ImageProps extends PassThroughProps {
  src: string;
  alt?: string;
  onError?: () => void;
  style?: PlatformStyle;
}

export interface ScrollViewProps extends PlatformAccessibilityProps, PassThroughProps {
  horizontal?: boolean;
  style?: PlatformStyle;
  children?: ReactNode;
}

export interface SvgIconProps extends PlatformAccessibilityProps, PassThroughProps {
  /** One path, or several. */
  d: string | string[];
  /** Defaults to 16. */
  size?: number;
  /** Defaults to "0 0 24 24". */
  viewBox?: string;
  /** Defaults to 1.8. */
  strokeWidth?: number;
  opacity?: number;
  style?: PlatformStyle;
}

export interface LinkProps extends PlatformAccessibilityProps, PassThroughProps {
  to: string;
  onPress?: () => void;
  style?: PlatformStyle;
  children?: ReactNode;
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
  disabled?: boolean;
  onPick: (file: PickedFile) => void;
  style?: PlatformStyle;
}

export interface InViewProps {
  onVisible: () => void;
  children?: ReactNode;
}

export type OverlayAnchor = 'main' | 'viewport';
export type OverlayPlacement = 'drawer' | 'center';

export interface OverlayProps {
  /** Defaults to "main". */
  anchor?: OverlayAnchor;
  /** Defaults to "drawer". */
  placement?: OverlayPlacement;
  /** Drawer only; defaults to "right". */
  side?: 'right' | 'left';
  /** Drawer only: pixels or a CSS length; defaults to "25%". */
  width?: number | string | undefined;
  /** Drawer only: pixels; defaults to 320. */
  minWidth?: number;
  /** Defaults to true. */
  backdrop?: boolean;
  onDismiss?: () => void;
  style?: PlatformStyle;
  children?: ReactNode;
}

export interface DraggableProps extends PlatformAccessibilityProps, PassThroughProps {
  dragId: string;
  dragGroup?: string | undefined;
  disabled?: boolean;
  style?: PlatformStyle;
  children?: ReactNode;
}

export interface DropZoneProps extends PlatformAccessibilityProps, PassThroughProps {
  zoneId: string;
  /** Drag group accepted; absent accepts any drag. */
  accept?: string | undefined;
  onDrop?: (dragId: string, zoneId: string) => void;
  style?: PlatformStyle;
  activeStyle?: PlatformStyle;
  children?: ReactNode;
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
  Link?: ComponentType<LinkProps>;
  FilePicker?: ComponentType<FilePickerProps>;
  InView?: ComponentType<InViewProps>;
  Draggable?: ComponentType<DraggableProps>;
  DropZone?: ComponentType<DropZoneProps>;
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
  eventbus: IShellEventBus;
  sessionStorage: IPlatformStorage;
}
