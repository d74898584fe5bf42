// The landing service's uniqueness check: is a shop's subdomain still free?
export const LANDING_API = 'landing-api';

const TAKEN = new Set(['padaria', 'paodourado', 'loja', 'www']);

/** @param {import('../server.mjs').DemoBackend} backend */
export function landingService(backend) {
  const prefix = `/__service/${LANDING_API}`;
  const claimed = new Set(TAKEN);
  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      [
        'GET',
        `${prefix}/landing/v1/subdomain-available`,
        (request) => {
          const value = String(request.query.value ?? '').trim().toLowerCase();
          return [200, { available: value !== '' && !claimed.has(value) }];
        },
      ],
    ],
    serviceUrls: () => ({ [LANDING_API]: `${backend.origin}${prefix}` }),
    /**
     * Marks `subdomain` as taken.
     * @param {string} subdomain
     */
    claim(subdomain) {
      claimed.add(subdomain);
    },
  };
}
