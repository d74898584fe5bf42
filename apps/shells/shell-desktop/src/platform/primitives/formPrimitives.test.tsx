import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';

import { Checkbox } from './Checkbox';
import { Input } from './Input';
import { RadioGroup, randomRadioGroupName } from './RadioGroup';
import { Select } from './Select';

const OPTIONS = [
  { value: 'pix', label: 'Pix' },
  { value: 'card', label: 'Cartão' },
];

describe('Input', () => {
  test.each([
    [undefined, 'text'],
    ['email', 'email'],
    ['password', 'password'],
    ['date', 'date'],
  ] as const)('inputType %s is an input of type %s', (inputType, type) => {
    render(<Input testID="i" inputType={inputType} />);
    expect(screen.getByTestId('i').getAttribute('type')).toBe(type);
  });

  test('every change reports the new text; multiline is a textarea with numeric rows only', () => {
    const onChangeText = vi.fn();
    const { rerender } = render(<Input testID="i" value="" placeholder="Nome" onChangeText={onChangeText} />);
    fireEvent.change(screen.getByPlaceholderText('Nome'), { target: { value: 'Ana' } });
    expect(onChangeText).toHaveBeenCalledWith('Ana');

    rerender(<Input testID="i" multiline rows={4} />);
    expect(screen.getByTestId('i').tagName).toBe('TEXTAREA');
    expect(screen.getByTestId('i').getAttribute('rows')).toBe('4');
    rerender(<Input testID="i" multiline rows={'4' as unknown as number} />);
    expect(screen.getByTestId('i').hasAttribute('rows')).toBe(false);
  });
});

describe('Select', () => {
  test('one option per entry, empty value by default, change reports the chosen value', () => {
    const onValueChange = vi.fn();
    render(<Select testID="s" options={[{ value: '', label: '—' }, ...OPTIONS]} onValueChange={onValueChange} />);
    const select = screen.getByTestId('s') as HTMLSelectElement;
    expect(select.value).toBe('');
    expect([...select.options].map((o) => o.textContent)).toEqual(['—', 'Pix', 'Cartão']);
    fireEvent.change(select, { target: { value: 'card' } });
    expect(onValueChange).toHaveBeenCalledWith('card');
  });
});

describe('Checkbox', () => {
  test('checked is a boolean and a change reports the new state', () => {
    const onChange = vi.fn();
    render(<Checkbox data-testid="c" checked={1 as unknown as boolean} onChange={onChange} />);
    const box = screen.getByTestId('c') as HTMLInputElement;
    expect(box.checked).toBe(true);
    fireEvent.click(box);
    expect(onChange).toHaveBeenCalledWith(false);
  });
});

describe('RadioGroup', () => {
  test('the option equal to value is checked and choosing another reports it', () => {
    const onValueChange = vi.fn();
    render(<RadioGroup name="pagamento" options={OPTIONS} value="pix" onValueChange={onValueChange} />);
    const [pix, card] = screen.getAllByRole('radio') as HTMLInputElement[];
    expect([pix!.checked, card!.checked]).toEqual([true, false]);
    expect(card!.name).toBe('pagamento');
    fireEvent.click(screen.getByLabelText('Cartão'));
    expect(onValueChange).toHaveBeenCalledWith('card');
  });

  test('without a name the group gets one name of the form radio-xxxxxx, stable across renders', () => {
    const { rerender } = render(<RadioGroup options={OPTIONS} />);
    const name = (screen.getAllByRole('radio')[0] as HTMLInputElement).name;
    expect(name).toMatch(/^radio-[0-9a-z]{6}$/);
    rerender(<RadioGroup options={OPTIONS} value="card" />);
    expect((screen.getAllByRole('radio')[1] as HTMLInputElement).name).toBe(name);
    expect(randomRadioGroupName(() => 0.9999999)).toBe('radio-zzzzzz');
  });
});
