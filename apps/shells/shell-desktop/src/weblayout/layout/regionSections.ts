import { mergeRegionConfig, type DesignTokens, type LayoutVariant, type RegionConfig, type RegionName, type ScreenDefinition } from '@mfe/interface';
import type { CSSProperties } from 'react';

import { isRecord, readNumber, readPosition, readSemanticTag, readString, readStyle } from './jsonValues';
import { resolveThemeReferences } from './resolveThemeReferences';
import type { DesktopChromeSection, SectionPosition, SemanticTag } from './types';

/** The order in which regions become sections. */
export const SECTION_ORDER: readonly RegionName[] = ['topBar', 'header', 'categoryBar', 'heroBanner', 'sidebar', 'drawer', 'main', 'footer', 'bottomNav'];

const DEFAULT_TAG: Record<RegionName, SemanticTag> = {
  topBar: 'div',
  header: 'header',
  categoryBar: 'nav',
  heroBanner: 'div',
  sidebar: 'aside',
  drawer: 'aside',
  main: 'main',
  footer: 'footer',
  bottomNav: 'nav',
};

const DEFAULT_POSITION: Record<RegionName, SectionPosition> = {
  topBar: 'top',
  header: 'top',
  categoryBar: 'top',
  heroBanner: 'top',
  sidebar: 'left',
  drawer: 'left',
  main: 'center',
  footer: 'bottom',
  bottomNav: 'bottom',
};

/** A region ready to draw: its section settings and the slots that fill it. */
export interface RegionSection {
  name: RegionName;
  region: RegionConfig | undefined;
  section: Omit<DesktopChromeSection, 'content'>;
  slotsStyle: CSSProperties | undefined;
}

/** The variant's regions with the matched screen's overrides merged over them, as sections. */
export function buildRegionSections(
  variant: LayoutVariant,
  screen: ScreenDefinition | null | undefined,
  tokens: DesignTokens | null | undefined,
): RegionSection[] {
  const overrides = isRecord(screen?.regions) ? screen.regions : {};
  return SECTION_ORDER.map((name) => {
    const base = isRecord(variant[name]) ? variant[name] : undefined;
    const override = isRecord(overrides[name]) ? overrides[name] : undefined;
    const region = mergeRegionConfig(base, override);
    const props = resolveThemeReferences(isRecord(region?.props) ? region.props : {}, tokens);
    const sticky = props.sticky === true;
    const stickyGroup = readString(props.stickyGroup);
    const flex = readNumber(props.flex);
    return {
      name,
      region,
      slotsStyle: readStyle(props.slotsStyle),
      section: {
        id: name,
        semanticTag: readSemanticTag(props.semanticTag) ?? DEFAULT_TAG[name],
        position: readPosition(props.position) ?? readPosition(region?.position) ?? DEFAULT_POSITION[name],
        ...(sticky ? { sticky } : {}),
        ...(stickyGroup !== undefined ? { stickyGroup } : {}),
        ...(flex !== undefined ? { flex } : {}),
        style: readStyle(props.style) ?? {},
        contentStyle: readStyle(props.contentStyle) ?? {},
        hidden: region === undefined || region.visible !== true,
      },
    };
  });
}
