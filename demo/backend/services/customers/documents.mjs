// Brazilian taxpayer numbers: CPF (11 digits) and CNPJ (14 digits) with their check digits.

const digitsOf = (text) => String(text ?? '').replace(/\D/g, '');

function mod11Digit(digits, weights) {
  const sum = digits.reduce((total, digit, index) => total + digit * weights[index], 0);
  const rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

function cpfCheckDigits(base9) {
  const first = mod11Digit(base9, [10, 9, 8, 7, 6, 5, 4, 3, 2]);
  const second = mod11Digit([...base9, first], [11, 10, 9, 8, 7, 6, 5, 4, 3, 2]);
  return [first, second];
}

function cnpjCheckDigits(base12) {
  const first = mod11Digit(base12, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]);
  const second = mod11Digit([...base12, first], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]);
  return [first, second];
}

/**
 * A valid CPF built from its first nine digits.
 * @param {string} base9
 */
export function makeCpf(base9) {
  const base = digitsOf(base9).split('').map(Number);
  return [...base, ...cpfCheckDigits(base)].join('');
}

/**
 * A valid CNPJ built from its first twelve digits.
 * @param {string} base12
 */
export function makeCnpj(base12) {
  const base = digitsOf(base12).split('').map(Number);
  return [...base, ...cnpjCheckDigits(base)].join('');
}

/** @param {unknown} text */
export function isValidCpf(text) {
  const digits = digitsOf(text);
  if (!/^\d{11}$/.test(digits) || /^(\d)\1{10}$/.test(digits)) return false;
  return makeCpf(digits.slice(0, 9)) === digits;
}

/** @param {unknown} text */
export function isValidCnpj(text) {
  const digits = digitsOf(text);
  if (!/^\d{14}$/.test(digits) || /^(\d)\1{13}$/.test(digits)) return false;
  return makeCnpj(digits.slice(0, 12)) === digits;
}

/** @param {unknown} text */
export function normaliseDocument(text) {
  return digitsOf(text);
}
