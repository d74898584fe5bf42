import { afterAll, describe, expect, it } from 'vitest';
import { readNumericInput } from './numbers';
import { coerceFieldValue, getFieldType, parseIsoDate, readNumeric } from '../index';
import { field } from '../test-support/fields';
import { seededRandom } from '../test-support/seededRandom';

const SEED = 20240305;
const RUNS = 3000;

/** Reads pt-BR display text back into a number. */
const fromPtBr = (text: string) => Number(text.replace(/[^\d,-]/g, '').replace(',', '.'));

function randomFiniteNumber(random: ReturnType<typeof seededRandom>): number {
  switch (random.int(0, 3)) {
    case 0:
      return random.int(-1_000_000, 1_000_000);
    case 1:
      return (random.next() - 0.5) * 10 ** random.int(-6, 15);
    case 2:
      return Number((random.next() * 10 ** random.int(0, 9)).toFixed(random.int(0, 6)));
    default:
      return (random.next() - 0.5) * 10 ** random.int(-300, 300);
  }
}

describe('numeric text (seeded fuzz)', () => {
  const random = seededRandom(SEED);

  it('every finite number survives text and coercion without loss', () => {
    for (let run = 0; run < RUNS; run += 1) {
      const value = randomFiniteNumber(random);
      const text = String(value);
      expect(readNumeric(text), text).toBe(value);
      expect(readNumeric(` ${text}\t`), text).toBe(value);
      expect(coerceFieldValue(field('number'), text), text).toBe(value);
      expect(coerceFieldValue(field('money'), text), text).toBe(value);
      expect(coerceFieldValue(field('decimal'), text), text).toBe(text);
    }
  });

  it('number display reads back within its rounding', () => {
    const number = getFieldType('number');
    for (let run = 0; run < RUNS; run += 1) {
      const value = (random.next() - 0.5) * 10 ** random.int(-4, 12);
      const shown = number.formatForDisplay(value, field('number'));
      expect(Math.abs(fromPtBr(shown) - value), shown).toBeLessThanOrEqual(0.0005 + Math.abs(value) * 1e-15);
    }
  });

  it('arbitrary text never throws and is accepted only as a finite plain or Brazilian decimal', () => {
    const number = getFieldType('number');
    for (let run = 0; run < RUNS; run += 1) {
      const text = random.text('0123456789+-.,eExXInfinityNa _\u00a0', 12);
      const read = readNumeric(text);
      if (read !== null) {
        expect(Number.isFinite(read), text).toBe(true);
        expect(text.trim(), text).toMatch(/^[+-]?\d+(\.\d+)?([eE][+-]?\d+)?$/);
      }
      const typed = readNumericInput(text);
      if (typed !== null && read === null) {
        expect(text.trim(), text).toMatch(/^[+-]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$/);
        expect(Number.isFinite(typed), text).toBe(true);
      }
      expect(number.validate(text, field('number')) === null, text).toBe(typed !== null || text === '');
      expect(() => number.formatForDisplay(text, field('number'))).not.toThrow();
    }
  });
});

describe('currency values (seeded fuzz)', () => {
  const random = seededRandom(SEED + 1);
  const currency = getFieldType('currency');

  it('coercion keeps the amount and its code, is idempotent, and display reads back', () => {
    for (let run = 0; run < RUNS; run += 1) {
      const cents = random.int(-10_000_000_00, 10_000_000_00);
      const amount = cents / 100;
      const code = random.pick(['BRL', 'USD', 'EUR']);
      const raw = random.pick([{ amount: String(amount), currency: code }, { amount, currency: code }]);
      const def = field('currency', { defaultCurrency: 'BRL' });
      const canonical = coerceFieldValue(def, raw);
      expect(canonical, JSON.stringify(raw)).toEqual({ amount, currency: code });
      expect(coerceFieldValue(def, canonical)).toEqual(canonical);
      expect(currency.validate(canonical, def)).toBeNull();
      expect(fromPtBr(currency.formatForDisplay(canonical, def))).toBe(amount === 0 ? 0 : amount);
    }
  });

  it('arbitrary records and texts never throw', () => {
    for (let run = 0; run < RUNS; run += 1) {
      const text = random.text('0123456789.,-eR$ ', 10);
      const value = random.pick([text, { amount: text, currency: random.text('ABCXYZ', 4) }, { currency: text }]);
      const def = field('currency', { required: random.next() < 0.5 });
      expect(() => currency.validate(value, def)).not.toThrow();
      expect(() => currency.formatForDisplay(value, def)).not.toThrow();
      expect(() => coerceFieldValue(def, value)).not.toThrow();
    }
  });
});

describe('ISO dates (seeded fuzz)', () => {
  const random = seededRandom(SEED + 2);
  const previousZone = process.env.TZ;
  afterAll(() => {
    if (previousZone === undefined) delete process.env.TZ;
    else process.env.TZ = previousZone;
  });
  const daysIn = (year: number, month: number) => new Date(Date.UTC(2000, month, 0)).setUTCFullYear(year, month, 0);
  const pad = (n: number, width = 2) => String(n).padStart(width, '0');

  it('every valid calendar date reads back to its own parts and shows its own day in any zone', () => {
    const date = getFieldType('date');
    for (let run = 0; run < RUNS; run += 1) {
      process.env.TZ = random.pick(['America/Sao_Paulo', 'Asia/Tokyo', 'Pacific/Kiritimati', 'Pacific/Pago_Pago']);
      const year = random.int(1, 9999);
      const month = random.int(1, 12);
      const last = new Date(daysIn(year, month)).getUTCDate();
      const day = random.int(1, last);
      const text = `${pad(year, 4)}-${pad(month)}-${pad(day)}`;
      expect(parseIsoDate(text), text).toEqual({ kind: 'date', date: { year, month, day } });
      expect(date.formatForDisplay(text, field('date')), text).toBe(`${pad(day)}/${pad(month)}/${pad(year, 4)}`);
      const overflow = `${pad(year, 4)}-${pad(month)}-${pad(last + 1)}`;
      expect(parseIsoDate(overflow), overflow).toBeNull();
    }
  });

  it('every instant survives its ISO text', () => {
    for (let run = 0; run < RUNS; run += 1) {
      const instant = random.int(-62_000_000_000_000, 250_000_000_000_000);
      const iso = new Date(instant).toISOString();
      if (!/^\d{4}-/.test(iso)) continue;
      const parsed = parseIsoDate(iso);
      expect(parsed?.kind === 'datetime' ? parsed.instant : null, iso).toBe(instant);
    }
  });

  it('arbitrary text never throws', () => {
    for (let run = 0; run < RUNS; run += 1) {
      const text = random.text('0123456789-:TZ +.,', 30);
      expect(() => parseIsoDate(text)).not.toThrow();
      expect(() => getFieldType('datetime').formatForDisplay(text, field('datetime'))).not.toThrow();
    }
  });
});
