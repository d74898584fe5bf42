import type { DraggableProps } from '@mfe/interface';
import type { DragEvent } from 'react';

import { clearActiveDrag, setActiveDrag } from './dragContext';
import { rnToDomProps } from './rnToDomProps';

export function Draggable({ dragId, dragGroup, disabled, style, children, ...rest }: DraggableProps) {
  const onDragStart = (event: DragEvent<HTMLDivElement>) => {
    if (disabled) return;
    event.dataTransfer.effectAllowed = 'move';
    event.dataTransfer.setData('text/plain', dragId);
    setActiveDrag(dragId, dragGroup);
  };
  return (
    <div
      {...rnToDomProps(rest)}
      draggable={!disabled}
      style={disabled ? style : { ...style, cursor: 'grab' }}
      onDragStart={onDragStart}
      onDragEnd={() => clearActiveDrag()}
    >
      {children}
    </div>
  );
}
