import { describe, expect, it } from 'vitest';

import { crc16, pixPayload } from './pix.mjs';

/** CRC16/CCITT-FALSE the table-driven way, independent of the bitwise one under test. */
function tableCrc(text: string): string {
  const table = Array.from({ length: 256 }, (_, n) => {
    let value = n << 8;
    for (let bit = 0; bit < 8; bit += 1) value = value & 0x8000 ? (value << 1) ^ 0x1021 : value << 1;
    return value & 0xffff;
  });
  let crc = 0xffff;
  for (const byte of Buffer.from(text, 'utf8')) crc = ((crc << 8) ^ table[((crc >> 8) ^ byte) & 0xff]!) & 0xffff;
  return crc.toString(16).toUpperCase().padStart(4, '0');
}

/** The fields of an EMV payload, read back by ID and length. */
function fields(payload: string): Map<string, string> {
  const found = new Map<string, string>();
  for (let at = 0; at < payload.length; ) {
    const length = Number(payload.slice(at + 2, at + 4));
    found.set(payload.slice(at, at + 2), payload.slice(at + 4, at + 4 + length));
    at += 4 + length;
  }
  return found;
}

describe('CRC16/CCITT-FALSE', () => {
  it('gives the standard check value and agrees with a table-driven implementation', () => {
    expect(crc16('123456789')).toBe('29B1');
    expect(tableCrc('123456789')).toBe('29B1');
    for (const text of ['', 'A', '000201', 'Padaria Pão Dourado']) expect(crc16(text)).toBe(tableCrc(text));
  });
});

describe('static PIX payload', () => {
  it('matches the published example of the static QR format', () => {
    expect(pixPayload({ key: '123e4567-e12b-12d1-a456-426655440000', merchantName: 'Fulano de Tal', merchantCity: 'BRASILIA' })).toBe(
      '00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D',
    );
  });

  it('carries the amount, the charge id and a name and city the format allows, closed by its own CRC', () => {
    const payload = pixPayload({
      key: 'pix@padaria-demo.com.br',
      merchantName: '  Padaria Pão Dourado   Comércio de Alimentos ',
      merchantCity: 'São José dos Campos',
      amountCents: 123456,
      txid: 'VENDA000042',
    });
    const read = fields(payload);
    expect(read.get('54')).toBe('1234.56');
    expect(read.get('59')).toBe('Padaria Pao Dourado Comer');
    expect(read.get('60')).toBe('Sao Jose dos Ca');
    expect(read.get('62')).toBe('0511VENDA000042');
    expect(fields(read.get('26')!)).toEqual(new Map([['00', 'br.gov.bcb.pix'], ['01', 'pix@padaria-demo.com.br']]));
    expect(read.get('63')).toBe(tableCrc(payload.slice(0, -4)));
    expect(pixPayload({ key: 'k', merchantName: 'N', merchantCity: 'C', amountCents: 5 })).toContain('54040.05');
  });

  it.each([
    [{ key: '', merchantName: 'N', merchantCity: 'C' }, 'Chave PIX inválida'],
    [{ key: 'x'.repeat(78), merchantName: 'N', merchantCity: 'C' }, 'Chave PIX inválida'],
    [{ key: 'k', merchantName: 'Ñ  ', merchantCity: 'C' }, null],
    [{ key: 'k', merchantName: '  ', merchantCity: 'C' }, 'Nome do recebedor PIX vazio'],
    [{ key: 'k', merchantName: 'N', merchantCity: 'C', amountCents: 0 }, 'Valor do PIX inválido'],
    [{ key: 'k', merchantName: 'N', merchantCity: 'C', txid: 'venda-1' }, 'Identificador da cobrança PIX inválido'],
  ])('checks what the format cannot carry (%#)', (input, error) => {
    if (error === null) expect(fields(pixPayload(input)).get('59')).toBe('N');
    else expect(() => pixPayload(input)).toThrow(error);
  });
});
