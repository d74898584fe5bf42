import type { DropZoneProps } from '@mfe/interface';
import { useState, type DragEvent } from 'react';

import { clearActiveDrag, getActiveDrag, type ActiveDrag } from './dragContext';
import { rnToDomProps } from './rnToDomProps';

/** A drag started by a Draggable whose group the zone accepts (any group when `accept` is absent). */
export function isCompatibleDrag(active: ActiveDrag | null, accept: string | undefined): active is ActiveDrag {
  return active !== null && (accept === undefined || accept === active.group);
}

export function DropZone({ zoneId, accept, onDrop, style, activeStyle, children, ...rest }: DropZoneProps) {
  const [hovered, setHovered] = useState(false);

  const allowDrop = (event: DragEvent<HTMLDivElement>) => {
    if (!isCompatibleDrag(getActiveDrag(), accept)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
    setHovered(true);
  };
  const onDragLeave = (event: DragEvent<HTMLDivElement>) => {
    // Moving onto a child element is not leaving the zone.
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)) return;
    setHovered(false);
  };
  const onDropEvent = (event: DragEvent<HTMLDivElement>) => {
    setHovered(false);
    const active = getActiveDrag();
    if (!isCompatibleDrag(active, accept)) return;
    event.preventDefault();
    const id = event.dataTransfer.getData('text/plain') || active.id;
    // The drag is over once dropped, even if its source never sees a drag end
    // (it may have been removed by the drop itself).
    clearActiveDrag();
    if (id) onDrop?.(id, zoneId);
  };

  return (
    <div
      {...rnToDomProps(rest)}
      style={hovered ? { ...style, ...activeStyle } : style}
      onDragEnter={allowDrop}
      onDragOver={allowDrop}
      onDragLeave={onDragLeave}
      onDrop={onDropEvent}
    >
      {children}
    </div>
  );
}
