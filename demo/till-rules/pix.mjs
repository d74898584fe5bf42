// @ts-check
// The static QR code of the Brazilian instant payment: an EMV
// merchant-presented payload of ID-length-value fields, closed by a CRC16
// (CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF) over everything
// before it, "6304" included.

const GUI = 'br.gov.bcb.pix';
const MAX_NAME = 25;
const MAX_CITY = 15;
const MAX_TXID = 25;
// The key must leave room for the GUI inside field 26's 99 characters.
const MAX_KEY = 99 - (4 + GUI.length) - 4;

/**
 * CRC16/CCITT-FALSE of the text's UTF-8 bytes, as 4 upper-case hex digits.
 * @param {string} text
 * @returns {string}
 */
export function crc16(text) {
  let crc = 0xffff;
  for (const byte of new TextEncoder().encode(text)) {
    crc ^= byte << 8;
    for (let bit = 0; bit < 8; bit += 1) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc.toString(16).toUpperCase().padStart(4, '0');
}

/**
 * @param {string} id
 * @param {string} value
 */
function field(id, value) {
  if (value.length > 99) throw new RangeError(`campo ${id} do PIX com mais de 99 caracteres`);
  return `${id}${String(value.length).padStart(2, '0')}${value}`;
}

/**
 * Plain ASCII without accents, single spaces, at most `max` characters.
 * @param {string} text
 * @param {number} max
 */
function normalise(text, max) {
  return String(text)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^\x20-\x7e]/g, '')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, max)
    .trim();
}

/**
 * The payload of a static PIX QR code. The merchant's name and city are
 * stripped of accents and cut to 25 and 15 characters; the amount, when
 * given, is fixed in the code; `txid` (letters and digits, up to 25) names
 * the charge, "***" when absent. Throws on a key, amount or txid the format
 * cannot carry.
 * @param {{ key: string; merchantName: string; merchantCity: string; amountCents?: number; txid?: string }} input
 * @returns {string}
 */
export function pixPayload({ key, merchantName, merchantCity, amountCents, txid }) {
  const pixKey = typeof key === 'string' ? key.trim() : '';
  if (pixKey === '' || pixKey.length > MAX_KEY || /[^\x21-\x7e]/.test(pixKey)) throw new RangeError('Chave PIX inválida');
  const name = normalise(merchantName, MAX_NAME);
  const city = normalise(merchantCity, MAX_CITY);
  if (name === '') throw new RangeError('Nome do recebedor PIX vazio');
  if (city === '') throw new RangeError('Cidade do recebedor PIX vazia');
  if (amountCents !== undefined && (!Number.isSafeInteger(amountCents) || amountCents <= 0 || amountCents > 99_999_999_999)) {
    throw new RangeError('Valor do PIX inválido');
  }
  const reference = txid ?? '***';
  if (txid !== undefined && !new RegExp(`^[A-Za-z0-9]{1,${MAX_TXID}}$`).test(txid)) throw new RangeError('Identificador da cobrança PIX inválido');
  const amount = amountCents === undefined ? '' : field('54', `${Math.floor(amountCents / 100)}.${String(amountCents % 100).padStart(2, '0')}`);
  const body =
    field('00', '01') +
    field('26', field('00', GUI) + field('01', pixKey)) +
    field('52', '0000') +
    field('53', '986') +
    amount +
    field('58', 'BR') +
    field('59', name) +
    field('60', city) +
    field('62', field('05', reference)) +
    '6304';
  return body + crc16(body);
}
