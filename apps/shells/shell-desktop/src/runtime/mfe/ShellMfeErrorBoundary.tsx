import { useShellErrors, type PushToastInput } from '@mfe/shell-messages';
import { Component, type ErrorInfo, type ReactNode } from 'react';

import { remoteFailureLines } from './remoteFailure';

interface BoundaryProps {
  children?: ReactNode;
  label?: string | undefined;
  pushToast: (toast: PushToastInput) => void;
}

class MfeBoundary extends Component<BoundaryProps, { failed: boolean }> {
  override state = { failed: false };
  #reported = false;

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`[shell-desktop] MFE "${this.props.label ?? 'Micro frontend'}" falhou ao desenhar:`, error, info.componentStack ?? '');
    if (this.#reported) return;
    this.#reported = true;
    this.props.pushToast({
      level: 'error',
      title: this.props.label ? `MFE: ${this.props.label}` : 'Micro frontend',
      message: remoteFailureLines(error).summary,
    });
  }

  override render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}

/** A module that crashes while drawing leaves the screen and raises one toast; the rest keeps working. */
export function ShellMfeErrorBoundary({ children, label }: { children?: ReactNode; label?: string }) {
  const { pushToast } = useShellErrors();
  return (
    <MfeBoundary label={label} pushToast={pushToast}>
      {children}
    </MfeBoundary>
  );
}
