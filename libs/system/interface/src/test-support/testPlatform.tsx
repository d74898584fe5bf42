import type { CSSProperties, ReactNode } from 'react';
import type { IPlatform, OverlayProps } from '../contracts/platform';

interface BasicProps {
  testID?: string;
  style?: CSSProperties;
  children?: ReactNode;
  onPress?: () => void;
}

function Overlay({ anchor, placement, backdrop, onDismiss, children }: OverlayProps) {
  return (
    <div data-testid="overlay" data-anchor={anchor} data-placement={placement} data-backdrop={String(backdrop)}>
      <button type="button" data-testid="overlay-backdrop" onClick={onDismiss} />
      {children}
    </div>
  );
}

const Nothing = () => null;

/** A minimal platform whose primitives are plain elements, for rendering tests. */
export function createTestPlatform(): IPlatform {
  const platform = {
    View: ({ testID, style, children }: BasicProps) => (
      <div data-testid={testID} style={style}>
        {children}
      </div>
    ),
    Text: ({ testID, style, children }: BasicProps) => (
      <span data-testid={testID} style={style}>
        {children}
      </span>
    ),
    Button: ({ testID, style, children, onPress }: BasicProps) => (
      <button type="button" data-testid={testID} style={style} onClick={onPress}>
        {children}
      </button>
    ),
    Overlay,
    Input: Nothing,
    Select: Nothing,
    Checkbox: Nothing,
    RadioGroup: Nothing,
    Image: Nothing,
    ScrollView: Nothing,
    SvgIcon: Nothing,
    capability: {},
    cache: {},
    eventbus: {},
    sessionStorage: {},
  };
  return platform as unknown as IPlatform;
}
