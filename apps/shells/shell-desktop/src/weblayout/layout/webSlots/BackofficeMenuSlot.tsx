import { useMemo } from 'react';

import type { WebSlotProps } from '../types';
import { buildMenuNodes, menuForOperator, validateMenuDescription } from './backofficeMenu';
import { SchemaSlot } from './SchemaSlot';

/** The module menu from its description; a description that breaks the contract throws (the slot's boundary contains it). */
export function BackofficeMenuSlot(props: WebSlotProps) {
  const menu = useMemo(() => validateMenuDescription(props.config), [props.config]);
  const { permissions, mfeList } = props;
  const tree = useMemo(() => buildMenuNodes(menuForOperator(menu, permissions ?? [], mfeList)), [menu, permissions, mfeList]);
  return <SchemaSlot {...props} config={{ nodes: [tree] }} />;
}
