export { createCapabilityRegistry } from './createCapabilityRegistry';
export { createPlatformEventBus } from './createPlatformEventBus';
export {
  applyThemeCapabilityBindings,
  type LocalCapabilityFactories,
  type ThemeCapabilityBindingsInput,
} from './applyThemeCapabilityBindings';
export { createLazyRemoteCapability, unresolvedBindingMessage } from './lazyRemoteCapability';
