import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { getFieldType } from '../index';
import { field } from '../test-support/fields';

const showDate = (value: unknown) => getFieldType('date').formatForDisplay(value, field('date'));
const showDateTime = (value: unknown) => getFieldType('datetime').formatForDisplay(value, field('datetime'));

// Node re-reads TZ when it is assigned, so one worker can show both sides of UTC.
describe.each([
  ['America/Sao_Paulo', 180],
  ['Asia/Tokyo', -540],
])('dates shown in %s', (zone, offsetMinutes) => {
  let previous: string | undefined;
  beforeAll(() => {
    previous = process.env.TZ;
    process.env.TZ = zone;
  });
  afterAll(() => {
    if (previous === undefined) delete process.env.TZ;
    else process.env.TZ = previous;
  });

  it('really runs in that zone', () => {
    expect(new Date(2024, 2, 5).getTimezoneOffset()).toBe(offsetMinutes);
  });

  it.each([
    ['2024-03-05', '05/03/2024'],
    ['2024-01-01', '01/01/2024'],
    ['2024-12-31', '31/12/2024'],
    ['2024-03', '01/03/2024'],
    ['1999', '01/01/1999'],
    ['0099-03-05', '05/03/0099'],
  ])('a calendar date %s keeps its own day: %s', (value, expected) => {
    expect(showDate(value)).toBe(expected);
  });

  it('a date-time shows the local calendar day of its instant', () => {
    const expected = offsetMinutes > 0 ? '04/03/2024' : '05/03/2024';
    expect(showDate('2024-03-05T01:30:00Z')).toBe(expected);
    expect(showDate('2024-03-05T23:30:00')).toBe('05/03/2024');
  });

  it('a date-time is shown in local time; a calendar date stands for midnight UTC', () => {
    const local = offsetMinutes > 0 ? '05/03/2024, 11:07:09' : '05/03/2024, 23:07:09';
    expect(showDateTime('2024-03-05T14:07:09Z')).toBe(local);
    expect(showDateTime('2024-03-05T14:07:09')).toBe('05/03/2024, 14:07:09');
    expect(showDateTime('2024-03-05 14:07:09.5+0200')).toBe(offsetMinutes > 0 ? '05/03/2024, 09:07:09' : '05/03/2024, 21:07:09');
    expect(showDateTime('2024-03-05')).toBe(offsetMinutes > 0 ? '04/03/2024, 21:00:00' : '05/03/2024, 09:00:00');
  });

  it.each([
    ['', ''],
    [null, ''],
    ['2024-02-30', '2024-02-30'],
    ['ontem', 'ontem'],
  ])('%j that is not a date shows as %j', (value, expected) => {
    expect(showDate(value)).toBe(expected);
    expect(showDateTime(value)).toBe(expected);
  });
});
