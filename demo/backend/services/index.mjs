// Every service of the demo back end, by name (`backend.service.<name>`).
// A new service is one file in this folder and one line here.
import { authService } from './auth.mjs';
import { assetsService } from './assets.mjs';
import { configService } from './config.mjs';
import { customersService } from './customers.mjs';
import { deviceService } from './device.mjs';
import { functionalConfigService } from './functional-config.mjs';
import { identityService } from './identity.mjs';
import { landingService } from './landing.mjs';
import { registryService } from './registry.mjs';
import { remotesService } from './remotes.mjs';
import { pixMerchantService } from './pixMerchant.mjs';
import { productsService } from './products.mjs';
import { promotionsService } from './promotions.mjs';
import { salesService } from './sales.mjs';
import { shiftsService } from './shifts.mjs';
import { supervisorsService } from './supervisors.mjs';

export const DEMO_SERVICES = {
  config: configService,
  device: deviceService,
  identity: identityService,
  registry: registryService,
  customers: customersService,
  functionalConfig: functionalConfigService,
  remotes: remotesService,
  auth: authService,
  sales: salesService,
  products: productsService,
  promotions: promotionsService,
  pixMerchant: pixMerchantService,
  supervisors: supervisorsService,
  shifts: shiftsService,
  assets: assetsService,
  landing: landingService,
};
