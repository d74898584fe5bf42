import { createCapabilityRegistry, createPlatformEventBus } from '@mfe/shell-runtime';

// Created once, outside the UI tree: the theme bindings applied by the paired
// application and the platform object must share them for the page's life.
export const desktopCapabilityRegistry = createCapabilityRegistry();
export const desktopPlatformEventBus = createPlatformEventBus();
