import { EventBusProvider, RuntimeConfigProvider, type IEventBus, type SlotRendererComponent } from '@mfe/interface';
import type { MfeEntry } from '@mfe/mfe-loader';
import { useShellErrors } from '@mfe/shell-messages';
import { createElement, useEffect, useMemo, useState, type ComponentType } from 'react';

import { loadLibraryRemotes } from '../loadLibraryRemotes';
import { RemoteMfe } from '../RemoteMfe';

declare global {
  interface Window {
    __remotesCheckEvents?: { topic: string; payload?: unknown }[];
  }
}

function recordingBus(): IEventBus {
  const handlers = new Map<string, Set<(event: { topic: string; payload?: unknown }) => void>>();
  return {
    publish(event) {
      (window.__remotesCheckEvents ??= []).push(event);
      handlers.get(event.topic)?.forEach((handler) => handler(event));
    },
    subscribe(topic, handler) {
      const set = handlers.get(topic) ?? new Set();
      set.add(handler);
      handlers.set(topic, set);
      return () => set.delete(handler);
    },
  };
}

/**
 * Loads the libraries of the list a test handed over, draws the slots they
 * registered, then mounts every feature entry side by side, each in its own
 * `RemoteMfe`, as the layout's feature slots would.
 */
// The paired application draws toasts with its theme; this screen has none, so it lists them plainly.
function ToastList() {
  const { toasts } = useShellErrors();
  return (
    <div style={{ position: 'fixed', right: 16, bottom: 16, display: 'flex', flexDirection: 'column', gap: 8 }}>
      {toasts.map((toast) => (
        <div key={toast.id} data-testid="remotes-check-toast" role="status" style={{ background: '#fff', borderLeft: '4px solid #c00', padding: 12, borderRadius: 8 }}>
          <strong>{toast.title}</strong> {toast.message}
        </div>
      ))}
    </div>
  );
}

export default function RemotesCheckScreen() {
  const input = window.__remotesCheck ?? { entries: [] };
  const [slots, setSlots] = useState<[string, SlotRendererComponent][] | null>(null);
  const bus = useMemo(recordingBus, []);
  const features = input.entries.filter((entry: MfeEntry) => entry.kind !== 'library');

  useEffect(() => {
    let superseded = false;
    const registered: [string, SlotRendererComponent][] = [];
    void loadLibraryRemotes(input.entries, {
      registerSlot: (component, variant, renderer) => registered.push([`${component}::${variant}`, renderer]),
      isSuperseded: () => superseded,
    }).then(() => {
      if (!superseded) setSlots(registered);
    });
    return () => {
      superseded = true;
    };
  }, [input.entries]);

  return (
    <RuntimeConfigProvider value={{ services: input.services ?? {} }}>
      <EventBusProvider bus={bus}>
        <div data-testid="remotes-check" style={{ position: 'fixed', inset: 0, zIndex: 40, overflow: 'auto', background: '#f7f3ee', padding: 16, display: 'flex', flexDirection: 'column', gap: 16 }}>
          {slots === null ? (
            <div data-testid="remotes-check-libraries">Carregando bibliotecas...</div>
          ) : (
            <>
              {slots.map(([key, renderer]) => (
                <div key={key} data-slot-key={key}>
                  {createElement(renderer as ComponentType<{ config: Record<string, unknown> }>, { config: {} })}
                </div>
              ))}
              {features.map((entry) => (
                <section key={entry.id} data-mfe-slot={entry.id} style={{ background: '#fff', borderRadius: 12 }}>
                  <RemoteMfe entry={entry} />
                </section>
              ))}
            </>
          )}
          <ToastList />
        </div>
      </EventBusProvider>
    </RuntimeConfigProvider>
  );
}
