import { createElement, type CSSProperties } from 'react';

import { splitChromeFlows, type FlowItem } from './chromeFlows';
import type { CompositeHeroProps, DesktopChromeContainerProps, DesktopChromeSection } from './types';

const STICKY: CSSProperties = { position: 'sticky', top: 0, zIndex: 100, width: '100%', alignSelf: 'stretch' };

function sectionStyle(section: DesktopChromeSection): CSSProperties {
  const style: CSSProperties = {};
  if (section.flex !== undefined) Object.assign(style, { flex: section.flex, minHeight: 0 });
  if (section.position === 'left' || section.position === 'right') Object.assign(style, { overflow: 'auto', flexShrink: 0 });
  if (section.position === 'center') Object.assign(style, { flex: section.flex ?? 1, minHeight: 0, overflow: 'auto' });
  return { ...style, ...section.style };
}

function Section({ section, innerStyle }: { section: DesktopChromeSection; innerStyle?: CSSProperties | undefined }) {
  return createElement(
    section.semanticTag ?? 'div',
    { 'data-layout-section': section.id, style: sectionStyle(section) },
    <div style={{ width: '100%', ...innerStyle, ...section.contentStyle }}>{section.content}</div>,
  );
}

function Flow({ items, innerStyle, stickyStyle }: { items: FlowItem[]; innerStyle?: CSSProperties | undefined; stickyStyle?: CSSProperties | undefined }) {
  return (
    <>
      {items.map((item) => {
        if (item.kind === 'group') {
          return (
            <div key={`group-${item.group}`} data-layout-sticky-group={item.group} style={STICKY}>
              {item.sections.map((section) => (
                <Section key={section.id} section={section} innerStyle={innerStyle} />
              ))}
            </div>
          );
        }
        if (item.kind === 'sticky') {
          return (
            <div key={`sticky-${item.section.id}`} data-layout-sticky={item.section.id} style={{ ...STICKY, ...stickyStyle }}>
              <Section section={item.section} innerStyle={innerStyle} />
            </div>
          );
        }
        return <Section key={item.section.id} section={item.section} innerStyle={innerStyle} />;
      })}
    </>
  );
}

/** The frame's chrome: top flow, body row (left, center, right) and bottom flow. */
export function DesktopChromeContainer({ direction = 'column', wrapperStyle, stickyStyle, innerStyle, sections }: DesktopChromeContainerProps) {
  const flows = splitChromeFlows(sections);
  return (
    <div
      data-layout-component="desktop-chrome-container"
      style={{ display: 'flex', flexDirection: direction, width: '100%', ...wrapperStyle }}
    >
      <Flow items={flows.top} innerStyle={innerStyle} stickyStyle={stickyStyle} />
      {flows.body.length > 0 ? (
        <div data-layout-body-row="true" style={{ display: 'flex', flexDirection: 'row', flex: 1, minHeight: 0 }}>
          {flows.body.map((section) => (
            <Section key={section.id} section={section} innerStyle={innerStyle} />
          ))}
        </div>
      ) : null}
      <Flow items={flows.bottom} innerStyle={innerStyle} stickyStyle={stickyStyle} />
    </div>
  );
}

/** A grid of named areas. */
export function CompositeHero({ wrapperStyle, gridStyle, areas }: CompositeHeroProps) {
  return (
    <div data-layout-component="composite-hero" style={{ width: '100%', ...wrapperStyle }}>
      <div style={{ display: 'grid', width: '100%', ...gridStyle }}>
        {areas
          .filter((area) => !area.hidden && area.content !== undefined && area.content !== null)
          .map((area) => (
            <div key={area.id} data-hero-area={area.id} style={area.style}>
              {area.content}
            </div>
          ))}
      </div>
    </div>
  );
}
