import { isRecord, readString, readStyle } from '../jsonValues';
import { CompositeHero } from '../optionalLayoutBlocks';
import type { CompositeHeroArea, WebSlotProps } from '../types';
import { groupMembers } from './groupMembers';
import { renderSlotConfigs } from './slotRenderer';
import { useSlotConfig } from './useSlotConfig';

/** A hero grid whose areas are filled by the child slots naming them. */
export function CompositeHeroSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const records = Array.isArray(config.areas) ? config.areas.filter(isRecord) : [];
  const areas: CompositeHeroArea[] = [];
  for (const record of records) {
    const id = readString(record.id);
    if (id === undefined) continue;
    const members = groupMembers(props.slot, 'areaId', id);
    if (members.length === 0) continue;
    areas.push({
      id,
      hidden: record.hidden === true,
      style: readStyle(record.style) ?? {},
      content: renderSlotConfigs(props, members, `composite-hero-${id}`),
    });
  }
  return <CompositeHero areas={areas} wrapperStyle={readStyle(config.wrapperStyle)} gridStyle={readStyle(config.gridStyle)} />;
}
