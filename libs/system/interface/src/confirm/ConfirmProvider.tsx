import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from 'react';
import { missingProviderMessage } from '../runtime/createRequiredContext';
import { ThemeRelayProvider } from '../runtime/themeRelay';
import { ConfirmDialog } from './ConfirmDialog';
import type { ConfirmFunction, ConfirmOptions } from './confirmTypes';

const ConfirmContext = createContext<ConfirmFunction | null>(null);
ConfirmContext.displayName = 'ConfirmProvider';

interface OpenRequest {
  options: ConfirmOptions;
  resolve: (confirmed: boolean) => void;
}

/**
 * Holds at most one open confirmation: a new request answers the previous
 * one with false at once. Mounted above the theme provider, it still follows
 * the loaded theme through the theme relay it provides.
 */
export function ConfirmProvider({ children }: { children?: ReactNode }) {
  const openRef = useRef<OpenRequest | null>(null);
  const [open, setOpen] = useState<OpenRequest | null>(null);

  const confirm = useCallback<ConfirmFunction>(
    (options) =>
      new Promise<boolean>((resolve) => {
        const previous = openRef.current;
        const request: OpenRequest = { options, resolve };
        openRef.current = request;
        setOpen(request);
        previous?.resolve(false);
      }),
    [],
  );

  const answer = useCallback((request: OpenRequest, confirmed: boolean) => {
    // A late click on a dialog that was already replaced must not answer the new request.
    if (openRef.current !== request) return;
    openRef.current = null;
    setOpen(null);
    request.resolve(confirmed);
  }, []);

  // No caller is left waiting when the provider goes away with a dialog open.
  useEffect(
    () => () => {
      openRef.current?.resolve(false);
      openRef.current = null;
    },
    [],
  );

  return (
    <ThemeRelayProvider>
      <ConfirmContext.Provider value={confirm}>
        {children}
        {open && <ConfirmDialog options={open.options} onAnswer={(confirmed) => answer(open, confirmed)} />}
      </ConfirmContext.Provider>
    </ThemeRelayProvider>
  );
}

export function useConfirm(): ConfirmFunction {
  const confirm = useContext(ConfirmContext);
  if (!confirm) throw new Error(missingProviderMessage('useConfirm', 'ConfirmProvider'));
  return confirm;
}
