import type { ICapabilityRegistry, IPlatform, IPlatformComponents, IPlatformStorage, IShellEventBus } from '@mfe/interface';

import { activityCapability } from './activity/busyRegistry';
import { createCacheFacade } from './cacheFacade';
import { createOutboxFacade } from './outboxFacade';

export interface DesktopPlatformServices {
  registry: ICapabilityRegistry;
  eventbus: IShellEventBus;
  sessionStorage: IPlatformStorage;
}

export function createDesktopPlatform(components: IPlatformComponents, services: DesktopPlatformServices): IPlatform {
  return {
    ...components,
    capability: services.registry,
    cache: createCacheFacade(services.registry),
    outbox: createOutboxFacade(services.registry),
    activity: activityCapability,
    eventbus: services.eventbus,
    sessionStorage: services.sessionStorage,
  };
}
