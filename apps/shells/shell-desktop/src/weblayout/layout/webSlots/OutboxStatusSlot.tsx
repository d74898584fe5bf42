import { useThemeOptional, type IOutboxCapability, type OutboxStatus } from '@mfe/interface';
import { useSyncExternalStore } from 'react';

import { outboxStatusText } from '../../../outbox/outboxStatusText';
import { desktopCapabilityRegistry } from '../../../platform/desktopSingletons';

const NOT_BOUND: OutboxStatus = { ready: false, pending: 0, parked: 0, streams: {}, error: null };
const noop = () => () => undefined;

/** The "outbox-status" slot: how many sales wait for the back end, and whether any needs attention. */
export function OutboxStatusSlot() {
  const theme = useThemeOptional();
  const outbox = desktopCapabilityRegistry.optional<IOutboxCapability>('outbox');
  const status = useSyncExternalStore(outbox ? outbox.subscribe : noop, outbox ? outbox.status : () => NOT_BOUND);
  const text = outboxStatusText(status);
  if (text === '') return null;
  const attention = status.parked > 0 || status.error !== null;
  const colour = attention ? (theme?.colors?.error ?? '#dc2626') : status.pending > 0 ? (theme?.colors?.warning ?? '#d97706') : (theme?.colors?.textMuted ?? '#6b7280');
  return (
    <div
      data-testid="outbox-status"
      data-pending={status.pending}
      data-parked={status.parked}
      role="status"
      style={{ display: 'flex', alignItems: 'center', gap: 8, color: attention ? colour : undefined }}
    >
      <span aria-hidden="true" style={{ width: 8, height: 8, borderRadius: 2, background: colour }} />
      <span>{text}</span>
    </div>
  );
}
