// The micro-frontend registry.
export function registryService() {
  return { routes: [['GET', '/__service/mfe-registry-api/mfe-registry.json', () => [200, { mfes: [] }]]] };
}
