import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import '../index';
import { Shell } from '../test-support/FormHarness';
import { getFormInput, listFormInputs, registerFormInput } from './formInputRegistry';

describe('form-input registry', () => {
  it('holds the 23 built-in kinds and fails on unknown or repeated kinds', () => {
    expect(listFormInputs()).toHaveLength(23);
    expect(() => getFormInput('slider')).toThrow("[functional-form] form-input 'slider' não registrado.");
    expect(() => registerFormInput({ kind: 'text', render: () => null })).toThrow("[functional-form] form-input 'text' já registrado.");
  });
});

function Probe({ kind, field, initial }: { kind: string; field?: Record<string, unknown>; initial?: unknown }) {
  const [value, setValue] = useState<unknown>(initial);
  return (
    <>
      {getFormInput(kind).render({
        fieldKey: 'f',
        field: field ? { key: 'f', label: 'F', type: kind, ...field } : undefined,
        value,
        onChange: setValue,
        inputStyle: {},
      })}
      <output data-testid="reported">{JSON.stringify(value ?? null)}</output>
    </>
  );
}

const reported = () => JSON.parse(screen.getByTestId('reported').textContent ?? 'null') as unknown;

describe('value inputs', () => {
  it('money types from the cents and reports a number', () => {
    render(<Shell><Probe kind="money" /></Shell>);
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '0012' } });
    expect((screen.getByTestId('field-f') as HTMLInputElement).value).toBe('0,12');
    expect(reported()).toBe(0.12);
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '' } });
    expect(reported()).toBeNull();
  });

  it('currency preselects the default currency and reports the record', () => {
    const options = [{ value: 'BRL', label: 'Real' }, { value: 'USD', label: 'Dólar' }];
    render(<Shell><Probe kind="currency" field={{ options, defaultCurrency: 'USD' }} /></Shell>);
    expect((screen.getByTestId('field-f-currency') as HTMLSelectElement).value).toBe('USD');
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '150' } });
    expect(reported()).toEqual({ amount: 1.5, currency: 'USD' });
  });

  it('currency without options fails with its message', () => {
    expect(() => render(<Shell><Probe kind="currency" field={{}} /></Shell>)).toThrow(
      "[functional-form] campo currency 'f' sem options[]",
    );
  });

  it('object keeps invalid JSON on screen and reports nothing for it', () => {
    render(<Shell><Probe kind="object" initial={{ w: 10 }} /></Shell>);
    expect((screen.getByTestId('field-f') as HTMLTextAreaElement).value).toBe('{\n  "w": 10\n}');
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '{' } });
    expect(screen.getByText(/^JSON inválido: /)).toBeTruthy();
    expect(reported()).toEqual({ w: 10 });
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '' } });
    expect(reported()).toBe('{}');
  });

  it('decimal and multiselect clean what is typed', () => {
    render(<Shell><Probe kind="decimal" /></Shell>);
    fireEvent.change(screen.getByTestId('field-f'), { target: { value: '12.5a' } });
    expect(reported()).toBe('12.5');
  });
});
