// The bakery's price list as the back end knows it: the till's sales are
// totalled from these prices, never from the prices a terminal sends.
export const BAKERY_PRICES = Object.freeze({
  1001: { name: 'Pão francês', priceCents: 100 },
  1002: { name: 'Pão de queijo', priceCents: 350 },
  1003: { name: 'Pão integral', priceCents: 1290 },
  1004: { name: 'Croissant', priceCents: 790 },
  2001: { name: 'Sonho', priceCents: 650 },
  2002: { name: 'Bolo de fubá (fatia)', priceCents: 550 },
  2003: { name: 'Brigadeiro', priceCents: 300 },
  3001: { name: 'Café coado', priceCents: 500 },
  3002: { name: 'Pingado', priceCents: 600 },
  3003: { name: 'Suco de laranja', priceCents: 900 },
  4001: { name: 'Coxinha', priceCents: 700 },
  4002: { name: 'Esfiha de carne', priceCents: 600 },
});
