import type { DraggableProps } from '@mfe/interface';
import { useEffect, useRef, type DragEvent } from 'react';

import { clearActiveDrag, getActiveDrag, setActiveDrag, type ActiveDrag } from './dragContext';
import { rnToDomProps } from './rnToDomProps';

export function Draggable({ dragId, dragGroup, disabled, style, children, ...rest }: DraggableProps) {
  // The drag this element started, if it is still the active one.
  const started = useRef<ActiveDrag | null>(null);
  const endOwnDrag = () => {
    if (started.current !== null && getActiveDrag() === started.current) clearActiveDrag();
    started.current = null;
  };
  // A source removed mid-drag never fires its drag end.
  useEffect(() => endOwnDrag, []);

  const onDragStart = (event: DragEvent<HTMLDivElement>) => {
    if (disabled) return;
    event.dataTransfer.effectAllowed = 'move';
    event.dataTransfer.setData('text/plain', dragId);
    setActiveDrag(dragId, dragGroup);
    started.current = getActiveDrag();
  };
  return (
    <div
      {...rnToDomProps(rest)}
      draggable={!disabled}
      style={disabled ? style : { ...style, cursor: 'grab' }}
      onDragStart={onDragStart}
      onDragEnd={endOwnDrag}
    >
      {children}
    </div>
  );
}
