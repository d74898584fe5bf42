import { describe, expect, test } from 'vitest';

import { isServiceRefusal } from './serviceRefusal';

const answer = (status: number, type: string | null, body: string | null) =>
  new Response(body, { status, headers: type === null ? {} : { 'Content-Type': type } });

describe('isServiceRefusal', () => {
  test.each<[string, Response, boolean]>([
    ['401', answer(401, null, null), true],
    ['403 with an HTML page', answer(403, 'text/html', '<h1>Forbidden</h1>'), true],
    ["404 with the service's error", answer(404, 'application/json; charset=utf-8', '{"message":"aparelho desconhecido"}'), true],
    ['bare 404', answer(404, null, null), false],
    ["a gateway's HTML 404", answer(404, 'text/html', '<h1>Not Found</h1>'), false],
    ['404 JSON without a message', answer(404, 'application/json', '{"error":"x"}'), false],
    ['404 that claims JSON and is not', answer(404, 'application/json', '<html>'), false],
    ['500', answer(500, 'application/json', '{"message":"x"}'), false],
    ['200', answer(200, 'application/json', '{}'), false],
  ])('%s → %s', async (_case, response, refused) => {
    expect(await isServiceRefusal(response)).toBe(refused);
  });

  test('leaves the body readable for the caller', async () => {
    const response = answer(404, 'application/json', '{"message":"m"}');
    await isServiceRefusal(response);
    expect(await response.json()).toEqual({ message: 'm' });
  });
});
