/**
 * Handles that end-to-end tests reach from the page, set only in a window
 * under automation (which only a development build of the host allows), like
 * the primitives check screen. A production window never has them.
 */
export interface AutomationHandles {
  /** Publishes on the paired shell's memory bus, as the login module does. */
  publish?: (topic: string, payload?: unknown) => void;
  /** Registers a slot renderer, as a library remote does. */
  registerSlot?: (component: string, variant: string, renderer: unknown) => void;
}

declare global {
  interface Window {
    __brenkoAutomation?: AutomationHandles;
  }
}

export function underAutomation(): boolean {
  return typeof navigator !== 'undefined' && navigator.webdriver === true;
}

/** Sets the handles under automation; returns the function that removes them. */
export function exposeForAutomation(handles: AutomationHandles): () => void {
  if (!underAutomation() || typeof window === 'undefined') return () => undefined;
  const current = window.__brenkoAutomation ?? {};
  window.__brenkoAutomation = { ...current, ...handles };
  return () => {
    const now = window.__brenkoAutomation;
    if (!now) return;
    for (const key of Object.keys(handles) as (keyof AutomationHandles)[]) {
      if (now[key] === handles[key]) delete now[key];
    }
  };
}
