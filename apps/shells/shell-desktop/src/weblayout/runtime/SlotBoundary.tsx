import { Component, type ErrorInfo, type ReactNode } from 'react';

const reported = new Set<string>();

/** Logs a contained failure once per piece and message, however often it re-renders. */
function reportOnce(name: string, error: unknown): void {
  const message = error instanceof Error ? error.message : String(error);
  const key = `${name}\u0000${message}`;
  if (reported.has(key)) return;
  reported.add(key);
  console.error(`[shell-desktop] ${name} falhou e foi isolado: ${message}`);
}

interface SlotBoundaryProps {
  /** Names the piece in the log and on the block, e.g. `slot "split::two-column"`. */
  name: string;
  /**
   * The screen the piece is drawn for (its route): a failure belongs to that
   * screen, and the next screen of the same shape starts afresh.
   */
  resetKey?: string;
  children?: ReactNode;
}

interface SlotBoundaryState {
  failed: boolean;
  resetKey: string | undefined;
}

/**
 * Keeps a configuration error inside the piece that has it: the failing slot
 * (or screen host) becomes a small neutral block and the rest of the frame
 * keeps working. React would otherwise unmount the whole window.
 */
export class SlotBoundary extends Component<SlotBoundaryProps, SlotBoundaryState> {
  override state: SlotBoundaryState = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<SlotBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: SlotBoundaryProps, state: SlotBoundaryState): Partial<SlotBoundaryState> | null {
    return props.resetKey === state.resetKey ? null : { failed: false, resetKey: props.resetKey };
  }

  override componentDidCatch(error: unknown, _info: ErrorInfo): void {
    reportOnce(this.props.name, error);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div
        data-slot-error={this.props.name}
        role="note"
        style={{
          padding: '8px 12px',
          borderRadius: 8,
          border: '1px solid rgba(120,120,120,0.3)',
          background: 'rgba(120,120,120,0.08)',
          color: 'rgba(80,80,80,0.9)',
          fontSize: 12,
          fontFamily: 'system-ui, sans-serif',
        }}
      >
        Indisponível
      </div>
    );
  }
}
