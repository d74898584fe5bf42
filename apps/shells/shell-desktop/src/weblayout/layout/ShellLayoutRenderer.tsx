import { useActiveLayout, useSecurity, useTheme, type SecuritySession } from '@mfe/interface';
import { useMemo, type ReactNode } from 'react';

import { isRecord } from './jsonValues';
import { DesktopChromeContainer } from './optionalLayoutBlocks';
import { buildRegionSections } from './regionSections';
import type { DesktopChromeSection, WebSlotProps } from './types';
import { renderSlot } from './webSlots';

export interface ShellLayoutRendererProps extends Omit<WebSlotProps, 'children' | 'config' | 'slot' | 'permissions'> {
  /** Drawn inside the mfe-container slots placed directly in a region. */
  outlet?: ReactNode;
}

const MFE_CONTAINER = 'mfe-container';

/** Operator permissions when the security session is at hand synchronously; none while it is a promise. */
function sessionPermissions(session: SecuritySession | Promise<SecuritySession>): string[] {
  if (session instanceof Promise || typeof (session as { then?: unknown }).then === 'function') return [];
  return Array.isArray(session.permissions) ? session.permissions.filter((p): p is string => typeof p === 'string') : [];
}

/** The whole frame of the paired shell, drawn from the layout and the matched screen. */
export function ShellLayoutRenderer({ outlet, ...slotProps }: ShellLayoutRendererProps) {
  const variant = useActiveLayout();
  const tokens = useTheme();
  const security = useSecurity();
  const permissions = sessionPermissions(security.session());
  const screen = slotProps.matchedScreen?.screen;

  const regions = useMemo(() => buildRegionSections(variant, screen, tokens), [variant, screen, tokens]);
  const props: WebSlotProps = { ...slotProps, permissions };

  const sections: DesktopChromeSection[] = regions.map(({ name, region, section, slotsStyle }) => {
    if (section.hidden || !region) return section;
    return {
      ...section,
      content: (
        <div style={slotsStyle}>
          {(Array.isArray(region.slots) ? region.slots : []).map((slot, index) =>
            isRecord(slot)
              ? renderSlot(props, slot, `${name}-${String(slot.component)}-${index}`, slot.component === MFE_CONTAINER ? outlet : undefined)
              : null,
          )}
        </div>
      ),
    };
  });

  return (
    <DesktopChromeContainer
      sections={sections}
      wrapperStyle={{
        minHeight: '100vh',
        color: tokens.colors?.text,
        background: tokens.colors?.background,
        fontFamily: tokens.typography?.fontFamilyBody,
      }}
    />
  );
}
