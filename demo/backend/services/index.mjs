// Every service of the demo back end, by name (`backend.service.<name>`).
// A new service is one file in this folder and one line here.
import { authService } from './auth.mjs';
import { deviceService } from './device.mjs';
import { identityService } from './identity.mjs';
import { registryService } from './registry.mjs';
import { remotesService } from './remotes.mjs';
import { salesService } from './sales.mjs';

export const DEMO_SERVICES = {
  device: deviceService,
  identity: identityService,
  registry: registryService,
  remotes: remotesService,
  auth: authService,
  sales: salesService,
};
