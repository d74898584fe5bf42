import { isRecord, readNumber, readPosition, readSemanticTag, readString, readStyle } from '../jsonValues';
import { DesktopChromeContainer } from '../optionalLayoutBlocks';
import type { DesktopChromeSection, WebSlotProps } from '../types';
import { groupMembers } from './groupMembers';
import { renderSlotConfigs } from './slotRenderer';
import { useSlotConfig } from './useSlotConfig';

/** A chrome container whose sections are filled by the child slots naming them. */
export function DesktopChromeContainerSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const records = Array.isArray(config.sections) ? config.sections.filter(isRecord) : [];
  const sections: DesktopChromeSection[] = [];
  for (const record of records) {
    const id = readString(record.id);
    if (id === undefined) continue;
    const members = groupMembers(props.slot, 'sectionId', id);
    if (members.length === 0) continue;
    const semanticTag = readSemanticTag(record.semanticTag);
    const position = readPosition(record.position);
    const stickyGroup = readString(record.stickyGroup);
    const flex = readNumber(record.flex);
    sections.push({
      id,
      ...(semanticTag ? { semanticTag } : {}),
      ...(position ? { position } : {}),
      ...(stickyGroup ? { stickyGroup } : {}),
      ...(record.sticky === true ? { sticky: true } : {}),
      ...(flex !== undefined ? { flex } : {}),
      hidden: record.hidden === true,
      style: readStyle(record.style) ?? {},
      contentStyle: readStyle(record.contentStyle) ?? {},
      content: renderSlotConfigs(props, members, `desktop-chrome-${id}`),
    });
  }
  return (
    <DesktopChromeContainer
      sections={sections}
      wrapperStyle={readStyle(config.wrapperStyle)}
      stickyStyle={readStyle(config.stickyStyle)}
      innerStyle={readStyle(config.innerStyle)}
    />
  );
}
