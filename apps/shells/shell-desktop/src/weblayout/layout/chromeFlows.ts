import type { DesktopChromeSection } from './types';

/** A run of a flow: one section, or the sections of one sticky group drawn together. */
export type FlowItem =
  | { kind: 'section'; section: DesktopChromeSection }
  | { kind: 'sticky'; section: DesktopChromeSection }
  | { kind: 'group'; group: string; sections: DesktopChromeSection[] };

export interface ChromeFlows {
  top: FlowItem[];
  body: DesktopChromeSection[];
  bottom: FlowItem[];
}

const BODY_ORDER = { left: 0, center: 1, right: 2 } as const;

function bodyRank(section: DesktopChromeSection): number {
  return section.position === 'left' ? BODY_ORDER.left : section.position === 'right' ? BODY_ORDER.right : BODY_ORDER.center;
}

function toFlow(sections: DesktopChromeSection[]): FlowItem[] {
  const items: FlowItem[] = [];
  const groups = new Map<string, DesktopChromeSection[]>();
  for (const section of sections) {
    const group = section.stickyGroup;
    if (group) {
      const members = groups.get(group);
      if (members) {
        members.push(section);
        continue;
      }
      const fresh = [section];
      groups.set(group, fresh);
      items.push({ kind: 'group', group, sections: fresh });
    } else if (section.sticky) {
      items.push({ kind: 'sticky', section });
    } else {
      items.push({ kind: 'section', section });
    }
  }
  return items;
}

/**
 * Splits the visible sections into the top flow, the body row (left, then
 * center, then right; stable) and the bottom flow. A sticky group is drawn
 * where its first member stands.
 */
export function splitChromeFlows(sections: readonly DesktopChromeSection[]): ChromeFlows {
  const shown = sections.filter((section) => !section.hidden && section.content !== undefined && section.content !== null);
  const top = shown.filter((section) => section.position === undefined || section.position === 'top');
  const bottom = shown.filter((section) => section.position === 'bottom');
  const body = shown
    .filter((section) => section.position !== undefined && section.position !== 'top' && section.position !== 'bottom')
    .map((section, index) => ({ section, index }))
    .sort((a, b) => bodyRank(a.section) - bodyRank(b.section) || a.index - b.index)
    .map(({ section }) => section);
  return { top: toFlow(top), body, bottom: toFlow(bottom) };
}
