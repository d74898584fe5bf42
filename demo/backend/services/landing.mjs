// The landing service's uniqueness check: is a shop's subdomain still free?
export const LANDING_API = 'landing-api';

const TAKEN = new Set(['padaria', 'paodourado', 'loja', 'www']);

export function landingService(backend) {
  const prefix = `/__service/${LANDING_API}`;
  const claimed = new Set(TAKEN);
  return {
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
    /** Marks `subdomain` as taken. */
    claim(subdomain) {
      claimed.add(subdomain);
    },
  };
}
