export interface ActiveDrag {
  id: string;
  group?: string;
}

// A drop target cannot read the transfer data before the drop, so the drag in
// progress is kept here; only one drag can be in progress at a time.
let active: ActiveDrag | null = null;

export function setActiveDrag(id: string, group?: string): void {
  active = group === undefined ? { id } : { id, group };
}

export function clearActiveDrag(): void {
  active = null;
}

export function getActiveDrag(): ActiveDrag | null {
  return active;
}

export const dragContext = { setActiveDrag, clearActiveDrag, getActiveDrag };
