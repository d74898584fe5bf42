import { describe, expect, test } from 'vitest';

import { till } from './tillFixture';
import { handleTillKey } from './tillKeys';

function keyboard() {
  document.body.innerHTML = '<input data-testid="caixa-code"><button>Consultar preço</button><input data-testid="outro">';
  const [input, button, other] = [document.querySelector('input')!, document.querySelector('button')!, document.querySelector('[data-testid="outro"]')!];
  const { session, lines, message } = till();
  const press = (key: string, target: EventTarget) => {
    const event = { key, target, ctrlKey: false, altKey: false, metaKey: false, defaultPrevented: false, preventDefault() { this.defaultPrevented = true; }, stopPropagation() {} };
    // What the browser does with a key nobody prevented in a text field: the character goes in.
    handleTillKey(event, input, session);
    if (!event.defaultPrevented && key.length === 1 && target instanceof HTMLInputElement) target.value += key;
    return event.defaultPrevented;
  };
  const type = (text: string, target: EventTarget) => [...text].forEach((key) => press(key, target));
  return { session, lines, message, input, button, other, press, type };
}

describe('keys at the till', () => {
  test('a burst of scans lands whole, whichever element the mouse left focused', () => {
    const { input, button, press, type, lines } = keyboard();
    for (let i = 0; i < 50; i += 1) {
      const target = i % 3 === 0 ? button : input;
      type('7891000100103', target);
      press('Enter', target);
    }
    expect(lines()).toEqual([['1001', 50, 5000]]);
    expect(input.value).toBe('');
    expect(document.activeElement).toBe(input);
  });

  test('function keys run their command and never reach the browser; another field keeps its keys', () => {
    const { session, input, other, press, type } = keyboard();
    type('1001', input);
    press('Enter', input);
    expect(press('F4', input)).toBe(true);
    expect(session.getState().mode.kind).toBe('pagamento');
    expect(press('F5', input)).toBe(true);
    expect(press('Escape', input)).toBe(true);
    expect(session.getState().mode.kind).toBe('venda');
    expect(press('F11', input)).toBe(false);
    type('12', other);
    expect(press('Enter', other)).toBe(false);
    expect([(other as HTMLInputElement).value, input.value]).toEqual(['12', '']);
  });
});
