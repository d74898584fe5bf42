import { defineFeatureModule } from '@mfe/interface';

import { PromoBanner } from './PromoBanner';

// A library remote: it draws nothing by itself and registers the
// "promo-banner" slot that the demo layout places above the till.
export default defineFeatureModule({
  manifest: { id: 'promo-banner', name: 'Promoções', domain: 'marketing', version: '1.0.0' },
  FeatureRoot: PromoBanner,
  register({ slots }) {
    slots.register('promo-banner', 'default', PromoBanner);
  },
});
