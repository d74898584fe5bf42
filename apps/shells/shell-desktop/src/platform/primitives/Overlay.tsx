import { useAmbientTheme, type OverlayProps } from '@mfe/interface';
import { createPortal } from 'react-dom';

import {
  backdropStyle,
  centerBoxStyle,
  centerLayerStyle,
  DEFAULT_BACKDROP,
  DEFAULT_DRAWER_MIN_WIDTH,
  DEFAULT_DRAWER_WIDTH,
  drawerStyle,
} from './overlayLayout';
import { useAnchorRect } from './useAnchorRect';

/** A panel over a region of the application frame; the shell decides where it goes. */
export function Overlay({
  anchor = 'main',
  placement = 'drawer',
  side = 'right',
  width = DEFAULT_DRAWER_WIDTH,
  minWidth = DEFAULT_DRAWER_MIN_WIDTH,
  backdrop = true,
  onDismiss,
  style,
  children,
}: OverlayProps) {
  const measure = useAnchorRect(anchor);
  // Dialogs are mounted above the theme provider; the ambient theme still reaches them.
  const backdropColor = useAmbientTheme()?.overlay?.backdrop ?? DEFAULT_BACKDROP;
  if (!measure) return null;
  const { rect, viewportWidth } = measure;

  const panel =
    placement === 'center' ? (
      <div data-overlay-layer="center" style={centerLayerStyle(rect, style)}>
        <div style={centerBoxStyle(rect)}>{children}</div>
      </div>
    ) : (
      <div
        data-overlay-layer="drawer"
        style={drawerStyle(rect, {
          side,
          width,
          minWidth,
          viewportWidth,
          style,
        })}
      >
        {children}
      </div>
    );

  return createPortal(
    <>
      {backdrop && (
        <div data-overlay-layer="backdrop" style={backdropStyle(rect, backdropColor, Boolean(onDismiss))} onClick={onDismiss ? () => onDismiss() : undefined} />
      )}
      {panel}
    </>,
    document.body,
  );
}
