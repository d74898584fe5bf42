import { ConfirmProvider } from '@mfe/interface';
import type { ReactNode } from 'react';

/** For now only the confirmation dialog; the platform object and capabilities come next. */
export function DesktopPlatformProvider({ children }: { children?: ReactNode }) {
  return <ConfirmProvider>{children}</ConfirmProvider>;
}
