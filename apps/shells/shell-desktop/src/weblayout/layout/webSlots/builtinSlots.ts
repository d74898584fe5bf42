import { AuthRedirectSlot } from './AuthRedirectSlot';
import { BackofficeMenuSlot } from './BackofficeMenuSlot';
import { CompositeHeroSlot } from './CompositeHeroSlot';
import { ConnectionStatusSlot } from './ConnectionStatusSlot';
import { DesktopChromeContainerSlot } from './DesktopChromeContainerSlot';
import { FeatureSlot } from './FeatureSlot';
import { FunctionalContextSlot } from './FunctionalContextSlot';
import { FunctionalFormSlot } from './FunctionalFormSlot';
import { FunctionalListSlot } from './FunctionalListSlot';
import { MfeContainer } from './MfeContainer';
import { OutboxStatusSlot } from './OutboxStatusSlot';
import { registerWebSlot } from './slotRegistry';
import { SplitSlot } from './SplitSlot';
import { StackSlot } from './StackSlot';
import { UserBadgeSlot } from './UserBadgeSlot';

// The shell's own slots, registered through the same call library remotes use.
const BUILTIN_SLOTS = [
  ['feature-slot', ['default', 'card', 'bare'], FeatureSlot],
  ['mfe-container', ['default', 'card', 'full-bleed'], MfeContainer],
  ['split', ['two-column', 'responsive', 'hero'], SplitSlot],
  ['stack', ['vertical', 'default'], StackSlot],
  ['desktop-chrome-container', ['default', 'optional'], DesktopChromeContainerSlot],
  ['composite-hero', ['default', 'optional'], CompositeHeroSlot],
  ['functional-context', ['default'], FunctionalContextSlot],
  ['functional-form', ['default'], FunctionalFormSlot],
  ['functional-list', ['default'], FunctionalListSlot],
  ['user-badge', ['default'], UserBadgeSlot],
  ['backoffice-menu', ['default'], BackofficeMenuSlot],
  ['auth-redirect', ['default'], AuthRedirectSlot],
  ['connection-status', ['default'], ConnectionStatusSlot],
  ['outbox-status', ['default'], OutboxStatusSlot],
] as const;

for (const [component, variants, renderer] of BUILTIN_SLOTS) {
  for (const variant of variants) registerWebSlot(component, variant, renderer);
}
