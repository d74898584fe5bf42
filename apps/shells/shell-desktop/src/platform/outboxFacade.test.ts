import { createCapabilityRegistry } from '@mfe/shell-runtime';
import { describe, expect, it } from 'vitest';

import { createOutboxFacade, NO_OUTBOX_STATUS } from './outboxFacade';

describe('the outbox facade', () => {
  it('reads as an empty, stable status where no outbox is registered, and refuses operations clearly', async () => {
    const facade = createOutboxFacade(createCapabilityRegistry());
    expect(facade.status()).toBe(NO_OUTBOX_STATUS);
    expect(facade.status()).toBe(facade.status());
    const unsubscribe = facade.subscribe(() => undefined);
    expect(() => unsubscribe()).not.toThrow();
    await expect(facade.enqueue({ stream: 'sales', method: 'POST', service: 'pdv-sales', path: '/api/sales', body: {} })).rejects.toThrow('outbox');
  });
});
